// Command dispatch and the menu state: every WM_COMMAND of the main window
// runs here, and the section-dependent commands are greyed and enabled
// together.
#ifndef QUORVANE_APP_MENU_WIN_H
#define QUORVANE_APP_MENU_WIN_H

#include "app/app_state.h"

#include <windows.h>

// Runs the command whose id is the low word of wParam; 0, or 1 when the
// page could not be stored before the command (which then did not run).
int Main_OnCommand(HWND window, WPARAM wParam);
// Greys every section-dependent menu item and toolbar button and makes the
// page of CurrentSection read-only.
void Menu_DisableSectionCommands();
// Enables every section-dependent menu item and toolbar button.
void Menu_EnableSectionCommands();
// Greys the record commands (Add, Delete and Edit Record, Compact Section,
// Cut, Paste, Clear) of a section whose table is not open; navigation and
// the other commands stay as they are.
void Menu_GreyRecordCommands();

#endif
