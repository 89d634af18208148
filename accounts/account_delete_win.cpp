// Deleting a user account (being written).
#include "accounts/account_delete_win.h"

bool Account_Remove(AccountId) { return false; }

INT_PTR CALLBACK DeleteAccountDialog(HWND dialog, UINT message, WPARAM,
                                     LPARAM) {
  if (message == WM_COMMAND) EndDialog(dialog, 0);
  return FALSE;
}
