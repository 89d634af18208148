// The Help dialog (template 139) over the help table Quorhelp.dbf.
#ifndef QUORVANE_EXTRAS_HELP_DIALOG_WIN_H
#define QUORVANE_EXTRAS_HELP_DIALOG_WIN_H

#include <windows.h>

// Dialog procedure of template 139; run with DialogBoxParamA and the main
// window as owner. The help table is open exactly while the dialog is up.
INT_PTR CALLBACK HelpDialog(HWND dialog, UINT message, WPARAM wParam,
                            LPARAM lParam);

// For tests: whether the dialog holds the help table open.
bool HelpDialog_TableIsOpen();

#endif
