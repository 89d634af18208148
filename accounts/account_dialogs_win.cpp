// Logging in, opening, closing and creating user accounts (being written).
#include "accounts/account_dialogs_win.h"

bool Account_PromptPassword(AccountId) { return false; }
bool Account_OpenByName(const char *) { return false; }
void Account_Close() {}
void Account_ShowTitle(AccountId) {}
AccountId Account_LastCreated() { return 0; }
AccountId Account_CreateAndOpen() { return 0; }

INT_PTR CALLBACK PasswordDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_COMMAND) EndDialog(dialog, 1);
  return FALSE;
}

INT_PTR CALLBACK OpenAccountDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_COMMAND) EndDialog(dialog, 0);
  return FALSE;
}

INT_PTR CALLBACK NewAccountDialog(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_COMMAND) EndDialog(dialog, 0);
  return FALSE;
}
