// Deleting a user account: the "Delete User Account" dialog, and the steps
// that remove an account once its password has been given.
#include "accounts/account_delete_win.h"

#include <commctrl.h>

#include <string>

#include "accounts/account_dialogs_win.h"
#include "accounts/account_directory_win.h"
#include "accounts/account_list_win.h"
#include "accounts/account_session_win.h"
#include "accounts/registry.h"
#include "base/app_windows_win.h"
#include "base/dialog_shape_win.h"
#include "accounts/account_lock_win.h"
#include "accounts/keeper_settings_win.h"
#include "resources/resource.h"

namespace {

const char DeleteCaption[] = "Delete Account";
enum { TITLE_BUFFER_SIZE = 260 };

// What the password prompt changes, kept so that a deletion that does not
// go ahead can put the open account back as it was.
struct OpenAccountSnapshot {
  AccountId account;
  int hideTips;
  int hidePasswords;
  int rememberPassword;
  char title[TITLE_BUFFER_SIZE];
};

OpenAccountSnapshot TakeSnapshot() {
  OpenAccountSnapshot snapshot = {};
  snapshot.account = CurrentAccount;
  snapshot.hideTips = HideTips;
  snapshot.hidePasswords = HidePasswords;
  snapshot.rememberPassword = RememberPassword;
  GetWindowTextA(MainWindow, snapshot.title, sizeof snapshot.title);
  return snapshot;
}

void RestoreSnapshot(const OpenAccountSnapshot &snapshot) {
  CurrentAccount = snapshot.account;
  HideTips = snapshot.hideTips;
  HidePasswords = snapshot.hidePasswords;
  RememberPassword = snapshot.rememberPassword;
  SetWindowTextA(MainWindow, snapshot.title);
}

// After the last account is gone: the counters of Master.dbf start again
// and the user is asked for a new first account, which then opens.
void SetUpFirstAccount() {
  Master_SetDefault(0);
  Master_ResetLastId();
  if (ShutdownBegun) return;
  // Account_Close has already greyed the section commands.
  MessageBoxA(MainWindow,
              "There are no existing accounts. You will be prompted to add a "
              "default account.",
              "Account Info", MB_OK);
  Account_CreateAndOpen();
}

void Delete_FillList(HWND dialog) {
  SendDlgItemMessageA(dialog, IDC_DELETE_USERS, LB_RESETCONTENT, 0, 0);
  if (AccountsTable == nullptr) {
    MessageBoxA(nullptr, "The Account File is corrupt!", nullptr, MB_OK);
    return;
  }
  AccountList_Fill(dialog, IDC_DELETE_USERS);
}

void Delete_OnDelete(HWND dialog) {
  char name[ACCOUNT_LIST_NAME_SIZE];
  if (!AccountList_Selected(dialog, IDC_DELETE_USERS, name)) {
    EndDialog(dialog, 0);
    return;
  }
  bool removed = Account_Remove(Account_FindByName(name));
  if (ShutdownBegun) {
    EndDialog(dialog, 0);
    return;
  }
  if (removed) SendMessageA(dialog, WM_INITDIALOG, 0, 0);
}

}  // namespace

bool Account_Remove(AccountId id) {
  OpenAccountSnapshot before = TakeSnapshot();
  if (!Account_PromptPassword(id)) {
    RestoreSnapshot(before);
    if (!ShutdownBegun) {
      MessageBoxA(nullptr,
                  "Sorry, you must have the correct password to delete this "
                  "account.",
                  DeleteCaption, MB_OK);
    }
    return false;
  }
  int answer =
      MessageBoxA(nullptr, "Are you sure you want to delete this account?",
                  DeleteCaption, MB_YESNOCANCEL | MB_ICONWARNING);
  if (answer != IDYES) {
    RestoreSnapshot(before);
    return false;
  }
  if (!Account_DirectoryFits(id)) {
    MessageBoxA(nullptr,
                "The account directory's path is too long. Nothing was "
                "deleted.",
                DeleteCaption, MB_OK);
    RestoreSnapshot(before);
    return false;
  }
  if (!Accounts_DeleteRecords(id)) {
    // An account that is still there could not be written: the registry
    // has said so, and it was not deleted.
    if (!Account_Exists(id)) {
      MessageBoxA(nullptr,
                  "The specified account could not be located for deletion.",
                  "Account Info", MB_OK);
    }
    RestoreSnapshot(before);
    return false;
  }
  // The prompt made id current; its records are gone, so closing writes
  // nothing and only deactivates the section of the account open before.
  Account_Close();
  Lock_Forget();
  Account_ShowNoAccountTitle();
  Account_RemoveDirectory(id);
  Settings_Remove(id);
  if (Accounts_Count() > 0) {
    Master_ForgetDefault(id);
    return true;
  }
  SetUpFirstAccount();
  return true;
}

namespace {
const DialogButton kDeleteButtons[] = {{IDC_DELETE_DELETE, Delete_OnDelete},
                                       {IDC_DELETE_DONE, nullptr}};
const DialogShape kDeleteAccountDialogShape =
    Dialog_Shape(Delete_FillList, kDeleteButtons, 0, true, TRUE);
}  // namespace

INT_PTR CALLBACK DeleteAccountDialog(HWND dialog, UINT message, WPARAM wParam,
                                     LPARAM) {
  return Dialog_Dispatch(kDeleteAccountDialogShape, dialog, message, wParam);
}
