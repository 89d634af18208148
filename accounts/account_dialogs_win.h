// The account dialogs: logging in, opening and creating user accounts.
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_DIALOGS_WIN_H
#define QUORVANE_ACCOUNTS_ACCOUNT_DIALOGS_WIN_H

#include <windows.h>

#include "base/app_state.h"

// Asks for the password of account id ("Account Password", template 126).
// True when the right password was given: id is then CurrentAccount, its
// option flags are loaded and the title names it. False when the prompt was
// cancelled or the password was wrong ("Invalid Password"): CurrentAccount
// and the option flags are put back as they were found.
bool Account_PromptPassword(AccountId id);
// The same prompt, never filled in beforehand (unlocking a locked account).
bool Account_PromptPasswordEmpty(AccountId id);

// The id of the account that the last run of NewAccountDialog created; 0
// when that run created none (cancelled, or no id could be handed out).
AccountId Account_LastCreated();

// Runs the "New User Account" dialog (owned by MainWindow) and, when it
// created an account, opens that account: its own options are loaded, the
// title names it and its WWW section is activated with the toolbar's 'V'
// button pressed. When nothing was created no account is open and the title
// reads "No Account Opened". Returns the created id, or 0. Used on the first
// run and after the last account has been deleted.
AccountId Account_CreateAndOpen();

// Dialog procedures, for DialogBoxParamA with MainWindow as owner.
INT_PTR CALLBACK PasswordDialog(HWND dialog, UINT message, WPARAM wParam,
                                LPARAM lParam);  // ends 0 OK, 1 Cancel
INT_PTR CALLBACK OpenAccountDialog(HWND dialog, UINT message, WPARAM wParam,
                                   LPARAM lParam);  // template 124, ends 0
INT_PTR CALLBACK NewAccountDialog(HWND dialog, UINT message, WPARAM wParam,
                                  LPARAM lParam);  // template 125, ends 0

#endif
