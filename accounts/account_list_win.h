// The list boxes of user names in the "Open User Account" and "Delete User
// Account" dialogs.
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_LIST_WIN_H
#define QUORVANE_ACCOUNTS_ACCOUNT_LIST_WIN_H

#include <windows.h>

// A name as a list entry holds it: at most 99 characters.
enum { ACCOUNT_LIST_NAME_SIZE = 100 };

// Adds every name of the registry to list box listId (which sorts them).
void AccountList_Fill(HWND dialog, int listId);

// Reads the selected entry of list box listId into name; false when there
// is none, it is empty or it does not fit.
bool AccountList_Selected(HWND dialog, int listId,
                          char (&name)[ACCOUNT_LIST_NAME_SIZE]);

#endif
