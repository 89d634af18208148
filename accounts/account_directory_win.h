// Removing a deleted account's directory below the program's directory.
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_DIRECTORY_WIN_H
#define QUORVANE_ACCOUNTS_ACCOUNT_DIRECTORY_WIN_H

#include "base/app_state.h"

// Deletes every file directly inside the directory of account id (the
// program's directory followed by the decimal id) and then the directory,
// and tells the user the outcome. Subdirectories are not entered, but for
// the import's own folder (IMPORT_FOLDER_NAME), which goes whole. An id
// outside 1 to 9999 touches nothing.
void Account_RemoveDirectory(AccountId id);

// The removal alone, without a word: every file directly inside the
// directory of account id (and the import's folder), then the directory.
// True when it is gone.
bool Account_DropDirectory(AccountId id);

// Whether the directory of account id and every path formed for the files
// directly inside it fit the platform's 260-byte path buffers. Checked
// before an account is deleted, so that a directory that could not be
// emptied leaves the account as it was.
bool Account_DirectoryFits(AccountId id);

#endif
