// The export command and its password dialog.
#include "accounts/account_export_win.h"

#include "accounts/login_delay.h"
#include "accounts/session_win.h"
#include "base/app_state.h"
#include "base/dialog_shape_win.h"
#include "base/ui_seam.h"
#include "base/file_chooser_win.h"
#include "resources/resource.h"
#include "sections/csv_export.h"
#include "storage/secret_wipe.h"

#include <string>

namespace {

// Exports the open account to a CSV file once its password has been entered again.
// Account_ExportCsv runs the steps in order: password dialog, file chooser, export with the tables
// closed, then the result message. The dialog procedure receives no account, so g_exportFor
// carries the id to it while it runs. Session_Ending is checked again after each dialog, because
// the session can end while one is open.
const char kExportCaption[] = "Export to CSV";
// The account's password is at most 49 characters (its field's width).
enum { EXPORT_PASSWORD_SIZE = 50 };

// The filter is pairs of label and pattern, each ended by a null; the literal's own terminator
// adds the second null that closes the list.
const FileChooser kExportChooser = {
    "Save the Export As", "CSV files (*.csv)\0*.csv\0All files (*.*)\0*.*\0",
    "csv", "Quorvane export.csv"};

// The account whose password the dialog asks for.
AccountId g_exportFor = ACCOUNT_NONE;

void Export_OnInit(HWND dialog) {
  // The limit is 49, leaving the last of the 50 bytes for the terminator.
  SendDlgItemMessageA(dialog, IDC_EXPORT_PASSWORD, EM_LIMITTEXT,
                      EXPORT_PASSWORD_SIZE - 1, 0);
  SetFocus(GetDlgItem(dialog, IDC_EXPORT_PASSWORD));
}

// A try of the password, as every prompt takes one: the delay first, the
// try counted, then compared. The dialog ends only with the right one.
void Export_OnOk(HWND dialog) {
  char typed[EXPORT_PASSWORD_SIZE] = {};
  GetDlgItemTextA(dialog, IDC_EXPORT_PASSWORD, typed, sizeof typed);
  const LoginTry attempt = LoginDelay_TryPassword(g_exportFor, typed);
  // Wiped before the outcome is looked at, so every path below leaves no typed password in the
  // buffer.
  Secret_Wipe(typed, sizeof typed);
  if (attempt.outcome == LOGIN_TRY_RIGHT) {
    EndDialog(dialog, IDOK);
    return;
  }
  SetDlgItemTextA(dialog, IDC_EXPORT_PASSWORD, "");
  // The message is built from up to two parts. A wrong password that also starts a delay gives
  // "Invalid Password", a blank line and the delay text; a try refused by the delay gives the
  // delay text alone.
  std::string text =
      attempt.outcome == LOGIN_TRY_WRONG ? "Invalid Password" : std::string();
  if (attempt.outcome == LOGIN_TRY_UNREADABLE)
    text = LoginDelay_UnreadText(g_exportFor);
  if (attempt.outcome == LOGIN_TRY_WAIT || attempt.waitSeconds > 0 ||
      attempt.unrecorded) {
    if (!text.empty()) text += "\n\n";
    text += LoginDelay_Text(attempt);
  }
  MessageBoxA(dialog, text.c_str(), "Password", MB_OK);
  SetFocus(GetDlgItem(dialog, IDC_EXPORT_PASSWORD));
}

const DialogButton kExportButtons[] = {{IDOK, Export_OnOk}};
const DialogShape kExportShape =
    Dialog_Shape(Export_OnInit, kExportButtons, IDCANCEL, true, TRUE);

// The password given again; false when the person cancelled.
bool Export_AskPassword(AccountId id) {
  g_exportFor = id;
  const INT_PTR answer = Dialog_Run(IDD_EXPORT_CSV, ExportCsvDialog);
  // Cleared however the dialog ended, so the id is set only while the dialog runs.
  g_exportFor = ACCOUNT_NONE;
  return answer == IDOK && !Session_Ending();
}

}  // namespace

void Account_ExportCsv() {
  if (CurrentAccount == ACCOUNT_NONE || Session_Ending()) return;
  // Taken before any dialog opens, so the password check and the export use the same account.
  const AccountId id = CurrentAccount;
  if (!Export_AskPassword(id)) return;
  std::string path;
  if (File_ChooseToSave(kExportChooser, &path) != FILE_CHOSEN) return;
  if (Session_Ending()) return;
  std::string failure;
  // The lambda fills failure by reference; an empty string afterwards means the file was written.
  const bool ran = Session_WithTablesClosed(
      [&] { failure = Export_WriteCsv(id, path); }, REOPEN_SAME_RECORD);
  if (!ran) return;
  if (!failure.empty()) {
    Ui_MessageBox(failure.c_str(), kExportCaption, MB_OK | MB_ICONERROR);
    return;
  }
  const std::string done =
      "The export was written to " + path +
      ".\n\nIt holds every secret of the account unscrambled, passwords "
      "included. Keep it where only you can read it, and delete it once it "
      "has been imported elsewhere.";
  Ui_MessageBox(done.c_str(), kExportCaption, MB_OK | MB_ICONWARNING);
}

INT_PTR CALLBACK ExportCsvDialog(HWND dialog, UINT message, WPARAM wParam,
                                 LPARAM) {
  return Dialog_Dispatch(kExportShape, dialog, message, wParam);
}
