// The dialogs that log in, unlock and create user accounts: "Account
// Password" (template 126), "Unlock Quorvane" (template 160) and "New User
// Account" (template 125). The session runs
// them; what a login or a new account changes is the session's.
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_DIALOGS_WIN_H
#define QUORVANE_ACCOUNTS_ACCOUNT_DIALOGS_WIN_H

#include <windows.h>

#include "base/app_state.h"

// Whether the last "Account Password" that ended with OK (0), or the last
// "Unlock Quorvane" that ended with OK, was given the right password. The
// prompt checks it itself, the login delay first (Prompt_TryPassword), and
// wipes what was typed at once.
bool PasswordDialog_Right();
// Whether that try found the account's record unreadable (then it was not
// right either).
bool PasswordDialog_Unread();

#include <string>

// Runs "Unlock Quorvane" (owned by the main window), which asks for the
// password of account id by its name and starts empty; true when it ended
// with OK (PasswordDialog_Right tells whether the password was right).
bool Account_AskUnlock(AccountId id);

// The id of the account that the last run of NewAccountDialog created; 0
// when that run created none (cancelled, or no id could be handed out).
AccountId Account_LastCreated();
// Runs "New User Account" (owned by the main window); the id it created,
// or 0.
// Nothing is opened.
AccountId Account_AskNewAccount();

// Dialog procedures, for Dialog_Run (owned by the main window).
INT_PTR CALLBACK PasswordDialog(HWND dialog, UINT message, WPARAM wParam,
                                LPARAM lParam);  // ends 0 OK, 1 Cancel
INT_PTR CALLBACK NewAccountDialog(HWND dialog, UINT message, WPARAM wParam,
                                  LPARAM lParam);  // template 125, ends 0

#endif
