// Removing a deleted account's directory below the program's directory.
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_DIRECTORY_WIN_H
#define QUORVANE_ACCOUNTS_ACCOUNT_DIRECTORY_WIN_H

#include "app/app_state.h"

// Deletes every file directly inside the directory of account id (the
// program's directory followed by the decimal id) and then the directory,
// and tells the user the outcome. Subdirectories are not entered. An id
// outside 1 to 9999 touches nothing.
void Account_RemoveDirectory(AccountId id);

#endif
