// Deleting a user account: the "Delete User Account" dialog.
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_DELETE_WIN_H
#define QUORVANE_ACCOUNTS_ACCOUNT_DELETE_WIN_H

#include <windows.h>

#include "base/app_state.h"

// Deletes account id after its password was given and the deletion was
// confirmed: its records, its directory, and after the last account the
// counters of Master.dbf and the set-up of a new first account. True when
// the account was deleted.
bool Account_Remove(AccountId id);

// Template 138, for Dialog_Run (owned by the main window); ends with 0.
INT_PTR CALLBACK DeleteAccountDialog(HWND dialog, UINT message, WPARAM wParam,
                                     LPARAM lParam);

#endif
