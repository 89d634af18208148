// The main window as the session and the sections see it: a small view
// they talk to, instead of reaching for the window's handles. The main
// window (app/) puts itself in place when it is made; a test may put its
// own. With none in place every call does nothing (and View_Title is
// empty).
#ifndef QUORVANE_BASE_MAIN_VIEW_WIN_H
#define QUORVANE_BASE_MAIN_VIEW_WIN_H

#include "base/app_state.h"

#include <string>

struct MainView {
  // The title bar's text, and what it reads now.
  void (*showTitle)(const char *title);
  std::string (*title)();
  // A section's toolbar button pressed or released.
  void (*pressSection)(SectionCode code, bool pressed);
  // File, Lock reads Unlock while the account is locked.
  void (*showLocked)(bool locked);
  // What the commands need has changed (a section shown or no longer, its
  // table closed): their menu items and toolbar buttons are set again.
  void (*commandsChanged)();
};

// The view from now on (null: none).
void View_Set(const MainView *view);

void View_ShowTitle(const std::string &title);
std::string View_Title();
void View_PressSection(SectionCode code, bool pressed);
void View_ShowLocked(bool locked);
void View_CommandsChanged();

#endif
