// The dialogs that log in, unlock and create user accounts: "Account
// Password" (template 126), "Unlock Quorvane" (template 160) and "New User
// Account" (template 125). The session runs
// them; what a login or a new account changes is the session's.
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_DIALOGS_WIN_H
#define QUORVANE_ACCOUNTS_ACCOUNT_DIALOGS_WIN_H

#include <windows.h>

#include "base/app_state.h"

#include <string>

// Runs "Unlock Quorvane" (owned by the main window), which asks for the
// password of the account named name and starts empty; true when it ended
// with OK, the text typed then in EnteredPassword. It checks nothing.
bool Account_AskUnlock(const std::string &name);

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
