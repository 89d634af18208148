// The restore command and its dialog.
#include "accounts/account_restore_win.h"

#include "accounts/account_restore.h"
#include "accounts/backup_listing.h"
#include "accounts/session_win.h"
#include "base/accessible_name_win.h"
#include "base/app_state.h"
#include "base/dialog_shape_win.h"
#include "base/ui_seam.h"
#include "resources/resource.h"

#include <string>
#include <vector>

namespace {

const char kRestoreCaption[] = "Restore Backup";

// The copies the dialog lists, and the one chosen (-1: none).
std::vector<BackupCopyInfo> g_copies;
int g_chosen = -1;

int Restore_Selected(HWND dialog) {
  const LRESULT at =
      SendDlgItemMessageA(dialog, IDC_RESTORE_COPIES, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR || at < 0 || static_cast<size_t>(at) >= g_copies.size())
    return -1;
  return static_cast<int>(at);
}

void Restore_ShowDetails(HWND dialog) {
  const int at = Restore_Selected(dialog);
  const std::string details =
      at < 0 ? std::string(
                   "There is no backup of this account yet. One is made each "
                   "time the account closes after a change.")
             : Backup_CopyDetails(g_copies[static_cast<size_t>(at)]);
  SetDlgItemTextA(dialog, IDC_RESTORE_DETAILS, details.c_str());
  EnableWindow(GetDlgItem(dialog, IDC_RESTORE_RESTORE), at >= 0);
}

void Restore_OnInit(HWND dialog) {
  g_chosen = -1;
  Accessible_SetName(GetDlgItem(dialog, IDC_RESTORE_COPIES), "Backups");
  for (const BackupCopyInfo &copy : g_copies)
    SendDlgItemMessageA(
        dialog, IDC_RESTORE_COPIES, LB_ADDSTRING, 0,
        reinterpret_cast<LPARAM>(Backup_CopyLine(copy).c_str()));
  if (!g_copies.empty())
    SendDlgItemMessageA(dialog, IDC_RESTORE_COPIES, LB_SETCURSEL, 0, 0);
  Restore_ShowDetails(dialog);
  const int focus = g_copies.empty() ? IDCANCEL : IDC_RESTORE_COPIES;
  if (g_copies.empty()) SendMessageA(dialog, DM_SETDEFID, IDCANCEL, 0);
  SetFocus(GetDlgItem(dialog, focus));
}

void Restore_OnRestore(HWND dialog) {
  g_chosen = Restore_Selected(dialog);
  if (g_chosen >= 0) EndDialog(dialog, IDOK);
}

const DialogButton kRestoreButtons[] = {
    {IDC_RESTORE_RESTORE, Restore_OnRestore}};
const DialogShape kRestoreShape =
    Dialog_Shape(Restore_OnInit, kRestoreButtons, IDCANCEL, true, TRUE);

// The copy chosen in the dialog; false when none was.
bool Restore_Choose(AccountId id, BackupCopyInfo *chosen) {
  g_copies = Backup_ListCopies(id);
  g_chosen = -1;
  const INT_PTR answer = Dialog_Run(IDD_RESTORE_BACKUP, RestoreBackupDialog);
  const bool picked = answer == IDOK && g_chosen >= 0 &&
                      static_cast<size_t>(g_chosen) < g_copies.size();
  if (picked) *chosen = g_copies[static_cast<size_t>(g_chosen)];
  g_copies.clear();
  return picked && !Session_Ending();
}

// One restore with the tables closed; the message, or "" when restored.
// False when it did not run.
bool Restore_Run(AccountId id, const BackupCopyInfo &copy, RestoreMode mode,
                 std::string *failure, bool *keptUnchecked) {
  return Session_WithTablesClosed(
      [&] {
        *failure = Backup_Restore(id, copy.name, Backup_TimeNow(), mode,
                                  keptUnchecked);
      },
      REOPEN_FIRST_RECORD);
}

}  // namespace

void Account_RestoreBackup() {
  if (CurrentAccount == ACCOUNT_NONE || Session_Ending()) return;
  const AccountId id = CurrentAccount;
  BackupCopyInfo copy;
  if (!Restore_Choose(id, &copy)) return;
  const std::string date = Backup_TimeText(copy.time);
  const std::string question =
      "Put the backup of " + date +
      " in place of the account's tables?\n\nThe tables as they are now are "
      "kept as a backup of their own first, which Restore Backup then lists.";
  if (Ui_MessageBox(question.c_str(), kRestoreCaption,
                    MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  std::string failure;
  bool keptUnchecked = false;
  if (!Restore_Run(id, copy, RESTORE_STOP_IF_DAMAGED, &failure, &keptUnchecked))
    return;
  if (keptUnchecked) {
    const std::string anyway =
        failure +
        "\n\nThe current tables may be damaged, which can be why you restore. "
        "Put the backup of " +
        date + " in place of them all the same?";
    if (Ui_MessageBox(anyway.c_str(), kRestoreCaption,
                      MB_YESNO | MB_ICONWARNING) != IDYES)
      return;
    if (!Restore_Run(id, copy, RESTORE_OVER_DAMAGED, &failure, &keptUnchecked))
      return;
  }
  if (!failure.empty()) {
    Ui_MessageBox(failure.c_str(), kRestoreCaption, MB_OK | MB_ICONERROR);
    return;
  }
  const std::string done = "The backup of " + date + " is in place.";
  Ui_MessageBox(done.c_str(), kRestoreCaption, MB_OK | MB_ICONINFORMATION);
}

INT_PTR CALLBACK RestoreBackupDialog(HWND dialog, UINT message, WPARAM wParam,
                                     LPARAM) {
  if (message == WM_COMMAND && LOWORD(wParam) == IDC_RESTORE_COPIES) {
    if (HIWORD(wParam) == LBN_SELCHANGE) Restore_ShowDetails(dialog);
    if (HIWORD(wParam) == LBN_DBLCLK) Restore_OnRestore(dialog);
    return TRUE;
  }
  return Dialog_Dispatch(kRestoreShape, dialog, message, wParam);
}
