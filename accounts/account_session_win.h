// The open account: opening one on its WWW section, closing it, and the
// main window's title that names it.
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_SESSION_WIN_H
#define QUORVANE_ACCOUNTS_ACCOUNT_SESSION_WIN_H

#include "base/app_state.h"

// Opens the account of that user name after its password was given: the
// open account is closed and the new one shows its WWW section.
bool Account_OpenByName(const char *name);

// Closes the open account: its options are written back, its section is
// deactivated, CurrentSection and CurrentAccount become -1. The title stays.
void Account_Close();

// Sets the main window's title to "Quorvane User: " and the account's name,
// or "No Account Opened" when no record has the id.
void Account_ShowTitle(AccountId id);
// Sets the title that names no account: "Quorvane User: No Account Opened".
void Account_ShowNoAccountTitle();

// Makes id the open account and shows its WWW section, where every opened
// account starts, with its toolbar button pressed. False when shut-down
// began while the section was opened.
bool Account_ShowOnWww(AccountId id);

#endif
