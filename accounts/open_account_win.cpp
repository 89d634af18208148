// The "Open User Account" dialog: the registry's names, and the chosen
// account opened through the session.
#include "accounts/open_account_win.h"

#include "accounts/account_list_win.h"
#include "accounts/registry.h"
#include "accounts/session_win.h"
#include "base/accessible_name_win.h"
#include "base/dialog_shape_win.h"
#include "base/ui_seam.h"
#include "resources/resource.h"

#include <string>

namespace {

// Lets the user pick an account by name and opens it through the session. The init handler fills
// the list, the Open handler turns the selection into a name and acts on it, and the shape ties
// both to the dialog procedure. Each path through the Open handler ends the dialog, also after a
// failed opening.
bool IsChecked(HWND dialog, int id) {
  return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void OpenAccount_OnInit(HWND dialog) {
  // The list stands in the "Users" group box, which a screen reader does
  // not take for its label.
  Accessible_SetName(GetDlgItem(dialog, IDC_OPEN_USERS), "Users");
  if (AccountsTable == nullptr) {
    Ui_MessageBox("The Account File is corrupt!", nullptr, MB_OK);
    EndDialog(dialog, 0);
    // EndDialog only marks the dialog to close, so this return is what keeps the list from being
    // filled without a table.
    return;
  }
  AccountList_Fill(dialog, IDC_OPEN_USERS);
}

void OpenAccount_OnOpen(HWND dialog) {
  char name[ACCOUNT_LIST_NAME_SIZE];
  if (!AccountList_Selected(dialog, IDC_OPEN_USERS, name)) {
    EndDialog(dialog, 0);
    return;
  }
  AccountId id = Account_FindByName(name);
  // Stored before the opening, so the new default stands even if the account then fails to open.
  if (IsChecked(dialog, IDC_OPEN_MAKE_DEFAULT)) Master_SetDefault(id);
  bool opened = Account_OpenByName(name);
  // While the session is ending, the dialog closes without either message below.
  if (Session_Ending()) {
    EndDialog(dialog, 0);
    return;
  }
  if (opened) {
    std::string text = name;
    text += "'s account is now active.";
    Ui_MessageBox(text.c_str(), "Account Opened", MB_OK);
  } else {
    Ui_MessageBox("The selected account could not be opened.", nullptr, MB_OK);
  }
  EndDialog(dialog, 0);
}

const DialogButton kOpenButtons[] = {{IDC_OPEN_OPEN, OpenAccount_OnOpen},
                                     {IDC_OPEN_CANCEL, nullptr}};
const DialogShape kOpenAccountDialogShape =
    Dialog_Shape(OpenAccount_OnInit, kOpenButtons, 0, true, TRUE);
}  // namespace

INT_PTR CALLBACK OpenAccountDialog(HWND dialog, UINT message, WPARAM wParam,
                                   LPARAM) {
  return Dialog_Dispatch(kOpenAccountDialogShape, dialog, message, wParam);
}
