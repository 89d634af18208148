// The view in place, and the calls that reach it.
#include "base/main_view_win.h"

namespace {
const MainView *g_view = nullptr;
}  // namespace

void View_Set(const MainView *view) { g_view = view; }

void View_ShowTitle(const std::string &title) {
  if (g_view != nullptr && g_view->showTitle != nullptr)
    g_view->showTitle(title.c_str());
}

std::string View_Title() {
  if (g_view == nullptr || g_view->title == nullptr) return std::string();
  return g_view->title();
}

void View_PressSection(SectionCode code, bool pressed) {
  if (g_view != nullptr && g_view->pressSection != nullptr)
    g_view->pressSection(code, pressed);
}

void View_ShowLocked(bool locked) {
  if (g_view != nullptr && g_view->showLocked != nullptr)
    g_view->showLocked(locked);
}

void View_CommandsChanged() {
  if (g_view != nullptr && g_view->commandsChanged != nullptr)
    g_view->commandsChanged();
}
