// Command dispatch: every WM_COMMAND of the main window runs here.
#ifndef QUORVANE_APP_MENU_WIN_H
#define QUORVANE_APP_MENU_WIN_H

#include "base/app_state.h"

#include <windows.h>

// Runs the command whose id is the low word of wParam; 0, or 1 when the
// page could not be stored before the command (which then did not run).
int Main_OnCommand(HWND window, WPARAM wParam);
#endif
