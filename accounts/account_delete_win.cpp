// Deleting a user account: the "Delete User Account" dialog, and the steps
// that remove an account once its password has been given.
#include "accounts/account_delete_win.h"

#include <commctrl.h>

#include <string>

#include "accounts/account_backup.h"
#include "accounts/account_directory_win.h"
#include "accounts/account_list_win.h"
#include "accounts/keeper_settings_win.h"
#include "accounts/registry.h"
#include "accounts/session_win.h"
#include "base/accessible_name_win.h"
#include "base/dialog_shape_win.h"
#include "base/ui_seam.h"
#include "resources/resource.h"

namespace {

const char DeleteCaption[] = "Delete Account";
// After the last account is gone: the counters of Master.dbf start again
// and the user is asked for a new first account, which then opens.
void SetUpFirstAccount() {
  Master_SetDefault(0);
  Master_ResetLastId();
  if (Session_Ending()) return;
  // Account_Close has already greyed the section commands.
  Ui_MessageBox(
      "There are no existing accounts. You will be prompted to add a "
      "default account.",
      "Account Info", MB_OK);
  Account_CreateAndOpen();
}

// The account's backup copies go with it: ids are given again (all of them
// once the last account is gone), and a later account of the same id must
// not find, list or restore another person's tables.
void Delete_ForgetBackups(AccountId id) {
  if (Backup_ForgetAccount(id)) return;
  const std::string text =
      "The backups of the deleted account could not all be removed from the "
      "folder Backups\\" +
      std::to_string(id) +
      " beside the program. Remove that folder while Quorvane is closed: an "
      "account given the same number later would find them.";
  Ui_MessageBox(text.c_str(), DeleteCaption, MB_OK | MB_ICONWARNING);
}

void Delete_FillList(HWND dialog) {
  // The list stands in the "Users" group box, which a screen reader does
  // not take for its label.
  Accessible_SetName(GetDlgItem(dialog, IDC_DELETE_USERS), "Users");
  SendDlgItemMessageA(dialog, IDC_DELETE_USERS, LB_RESETCONTENT, 0, 0);
  if (AccountsTable == nullptr) {
    Ui_MessageBox("The Account File is corrupt!", nullptr, MB_OK);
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
  if (Session_Ending()) {
    EndDialog(dialog, 0);
    return;
  }
  if (removed) SendMessageA(dialog, WM_INITDIALOG, 0, 0);
}

}  // namespace

bool Account_Remove(AccountId id) {
  const SessionSnapshot before = Session_Keep();
  if (!Account_PromptPassword(id)) {
    Session_PutBack(before);
    if (!Session_Ending()) {
      Ui_MessageBox(
          "Sorry, you must have the correct password to delete this "
          "account.",
          DeleteCaption, MB_OK);
    }
    return false;
  }
  int answer = Ui_MessageBox("Are you sure you want to delete this account?",
                             DeleteCaption, MB_YESNOCANCEL | MB_ICONWARNING);
  if (answer != IDYES) {
    Session_PutBack(before);
    return false;
  }
  if (!Account_DirectoryFits(id)) {
    Ui_MessageBox(
        "The account directory's path is too long. Nothing was "
        "deleted.",
        DeleteCaption, MB_OK);
    Session_PutBack(before);
    return false;
  }
  if (!Accounts_DeleteRecords(id)) {
    // An account that is still there could not be written: the registry
    // has said so, and it was not deleted.
    if (!Account_Exists(id)) {
      Ui_MessageBox("The specified account could not be located for deletion.",
                    "Account Info", MB_OK);
    }
    Session_PutBack(before);
    return false;
  }
  // The prompt made id current; its records are gone, so closing writes
  // nothing and only deactivates the section of the account open before.
  Account_Close();
  Account_ShowNoAccountTitle();
  Account_RemoveDirectory(id);
  Delete_ForgetBackups(id);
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
