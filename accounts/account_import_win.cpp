// The import command: the chooser, the preview, the import, and what the
// person is told.
#include "accounts/account_import_win.h"

#include "accounts/session_win.h"
#include "base/dialog_shape_win.h"
#include "base/ui_seam.h"
#include "base/file_chooser_win.h"
#include "sections/import_apply.h"
#include "sections/import_dialog_win.h"
#include "sections/import_preview.h"

#include <string>

namespace {

// Imports a chosen CSV file into the open account. Account_ImportCsv picks the file and runs
// Import_Run while the tables are closed; that function reads a preview, asks for confirmation and
// applies the records. It returns its message in an ImportOutcome instead of showing it, so the
// box appears only after Session_WithTablesClosed has returned.
const char kImportCaption[] = "Import from CSV";

const FileChooser kImportChooser = {
    "Choose the CSV File to Import",
    "CSV files (*.csv)\0*.csv\0Text files (*.txt)\0*.txt\0All files "
    "(*.*)\0*.*\0",
    "csv", nullptr};

// What the import came to, told once the section is shown again.
struct ImportOutcome {
  std::string text;
  UINT style = MB_OK;
};

ImportOutcome Import_Run(const std::string &path, AccountId id) {
  ImportOutcome outcome;
  ImportPreview preview;
  Import_Preview(path, id, &preview);
  if (!preview.failure.empty()) {
    outcome.text =
        "Nothing was imported from " + path + ":\n\n" + preview.failure;
    outcome.style = MB_OK | MB_ICONERROR;
    return outcome;
  }
  // Declining the preview, or the session ending during it, returns an empty text, which the
  // caller takes as nothing to tell.
  if (!Import_AskPreview(preview) || Session_Ending()) return outcome;
  const std::string failure = Import_Apply(preview, id);
  if (!failure.empty()) {
    outcome.text = failure;
    outcome.style = MB_OK | MB_ICONERROR;
    return outcome;
  }
  const size_t n = preview.records.size();
  // The verb follows the count: 1 gives "1 record was imported", while 0 or 3 gives "records
  // were".
  outcome.text = std::to_string(n) +
                 (n == 1 ? " record was" : " records were") +
                 " imported from " + path + ".";
  outcome.style = MB_OK | MB_ICONINFORMATION;
  return outcome;
}

}  // namespace

void Account_ImportCsv() {
  if (CurrentAccount == ACCOUNT_NONE || Session_Ending()) return;
  std::string path;
  if (File_ChooseToOpen(kImportChooser, &path) != FILE_CHOSEN) return;
  if (Session_Ending()) return;
  // Read after the chooser has closed, and the same id then serves both the preview and the
  // import.
  const AccountId id = CurrentAccount;
  ImportOutcome outcome;
  const bool ran = Session_WithTablesClosed(
      [&] { outcome = Import_Run(path, id); }, REOPEN_SAME_RECORD);
  if (!ran || outcome.text.empty()) return;
  Ui_MessageBox(outcome.text.c_str(), kImportCaption, outcome.style);
}
