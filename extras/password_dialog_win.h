// The Password Generator dialog (template 140).
#ifndef QUORVANE_EXTRAS_PASSWORD_DIALOG_WIN_H
#define QUORVANE_EXTRAS_PASSWORD_DIALOG_WIN_H

#include <windows.h>

// Dialog procedure of template 140; run with DialogBoxParamA, the main
// window as owner and 0 as parameter.
INT_PTR CALLBACK PasswordGeneratorDialog(HWND dialog, UINT message,
                                         WPARAM wParam, LPARAM lParam);

#endif
