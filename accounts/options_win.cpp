// The "Options" dialog: the open account's display options, stored in its
// record and applied at once.
#include "accounts/options_win.h"

#include "accounts/registry.h"
#include "app/app_state.h"
#include "resources/resource.h"
#include "sections/pages_win.h"

namespace {

void Options_OnInit(HWND dialog) {
  CheckDlgButton(dialog, IDC_OPTIONS_HIDE_TIPS,
                 HideTips != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, IDC_OPTIONS_HIDE_PASSWORDS,
                 HidePasswords != 0 ? BST_CHECKED : BST_UNCHECKED);
}

void Options_OnOk(HWND dialog) {
  HideTips =
      IsDlgButtonChecked(dialog, IDC_OPTIONS_HIDE_TIPS) == BST_CHECKED ? 1 : 0;
  HidePasswords =
      IsDlgButtonChecked(dialog, IDC_OPTIONS_HIDE_PASSWORDS) == BST_CHECKED ? 1
                                                                            : 0;
  Account_WriteSettings(CurrentAccount);
  EndDialog(dialog, 0);
  // The page shows its password fields masked or plain from now on, also
  // while its table is empty (Page_Load would leave an empty page as it
  // was).
  if (CurrentSection != SECTION_NONE) {
    Page_Save(CurrentSection);
    Page_ReadRecord(CurrentSection);
  }
}

}  // namespace

INT_PTR CALLBACK OptionsDialog(HWND dialog, UINT message, WPARAM wParam,
                               LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      Options_OnInit(dialog);
      return FALSE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          Options_OnOk(dialog);
          return TRUE;
        case IDCANCEL:
          EndDialog(dialog, 0);
          return TRUE;
      }
      break;
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return TRUE;
  }
  return FALSE;
}
