// Removing a deleted account's directory (being written).
#include "accounts/account_directory_win.h"

void Account_RemoveDirectory(AccountId) {}
