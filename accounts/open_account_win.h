// The "Open User Account" dialog (template 124): the chosen account is
// opened through the session (Account_OpenByName).
#ifndef QUORVANE_ACCOUNTS_OPEN_ACCOUNT_WIN_H
#define QUORVANE_ACCOUNTS_OPEN_ACCOUNT_WIN_H

#include <windows.h>

// For Dialog_Run (owned by the main window); ends with 0.
INT_PTR CALLBACK OpenAccountDialog(HWND dialog, UINT message, WPARAM wParam,
                                   LPARAM lParam);

#endif
