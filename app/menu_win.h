// Command dispatch and the menu state: every WM_COMMAND of the main window
// runs here, and the section-dependent commands are greyed and enabled
// together.
#ifndef QUORVANE_APP_MENU_WIN_H
#define QUORVANE_APP_MENU_WIN_H

#include "app/app_state.h"

#include <windows.h>

// Runs the command whose id is the low word of wParam; always 0.
int Main_OnCommand(HWND window, WPARAM wParam);
// Greys every section-dependent menu item and toolbar button and makes the
// page of CurrentSection read-only.
void Menu_DisableSectionCommands();
// Enables every section-dependent menu item and toolbar button.
void Menu_EnableSectionCommands();

// The section a Navigation menu command selects; -1 for any other id.
SectionCode Menu_NavigationSection(int commandId);
// The Navigation menu command of a section; 0 for a code that names none.
int Menu_NavigationCommand(SectionCode code);

#endif
