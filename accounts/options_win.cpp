// The "Options" dialog: the open account's display options, stored in its
// record and applied at once; the lock, clipboard and privacy groups.
#include "accounts/options_win.h"

#include "accounts/options_keeper_win.h"
#include "accounts/options_privacy_win.h"
#include "accounts/registry.h"
#include "base/app_state.h"
#include "base/dialog_shape_win.h"
#include "resources/resource.h"
#include "sections/page_store_win.h"
#include "sections/pages_win.h"

namespace {

void Options_OnInit(HWND dialog) {
  CheckDlgButton(dialog, IDC_OPTIONS_HIDE_TIPS,
                 HideTips != 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dialog, IDC_OPTIONS_HIDE_PASSWORDS,
                 HidePasswords != 0 ? BST_CHECKED : BST_UNCHECKED);
  OptionsKeeper_Init(dialog);
  OptionsPrivacy_Init(dialog);
}

void Options_OnOk(HWND dialog) {
  HideTips =
      IsDlgButtonChecked(dialog, IDC_OPTIONS_HIDE_TIPS) == BST_CHECKED ? 1 : 0;
  HidePasswords =
      IsDlgButtonChecked(dialog, IDC_OPTIONS_HIDE_PASSWORDS) == BST_CHECKED ? 1
                                                                            : 0;
  Account_WriteSettings(CurrentAccount);
  OptionsPrivacy_Save(dialog);  // written with the keeper's settings
  OptionsKeeper_Save(dialog);
  EndDialog(dialog, 0);
  // The page shows its password fields masked or plain from now on, also
  // while its table is empty (Page_Load would leave an empty page as it
  // was).
  // A page whose changes could not be stored keeps them (the person has
  // been told) and is not read again.
  if (CurrentSection != SECTION_NONE && Page_Store(CurrentSection))
    Page_ReadRecord(CurrentSection);
}

const DialogButton kOptionsButtons[] = {
    {IDOK, Options_OnOk},
    {IDC_OPTIONS_MAKE_PRIVATE, OptionsPrivacy_MakePrivate}};
const DialogShape kOptionsDialogShape =
    Dialog_Shape(Options_OnInit, kOptionsButtons, 0, true, TRUE);
}  // namespace

INT_PTR CALLBACK OptionsDialog(HWND dialog, UINT message, WPARAM wParam,
                               LPARAM) {
  return Dialog_Dispatch(kOptionsDialogShape, dialog, message, wParam);
}
