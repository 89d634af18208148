// The "Options" dialog: the open account's display options.
#ifndef QUORVANE_ACCOUNTS_OPTIONS_WIN_H
#define QUORVANE_ACCOUNTS_OPTIONS_WIN_H

#include <windows.h>

// Template 143, for Dialog_Run (owned by the main window); ends with 0.
INT_PTR CALLBACK OptionsDialog(HWND dialog, UINT message, WPARAM wParam,
                               LPARAM lParam);

#endif
