// The Options dialog's privacy groups.
#include "accounts/options_privacy_win.h"

#include "accounts/account_backup.h"
#include "accounts/account_privacy.h"
#include "accounts/keeper_state_win.h"
#include "base/app_state.h"
#include "base/capture_guard_win.h"
#include "base/file_access.h"
#include "resources/resource.h"
#include "storage/osfile.h"

#include <string>
#include <vector>

namespace {

// The report on a folder of the backups, when it exists.
void AddBackupReport(const std::string &folder,
                     std::vector<AccessReport> *reports) {
  // A missing folder adds no report, so it has no effect on the texts or the button.
  if (!folder.empty() && Os_Exists(folder))
    reports->push_back(Access_ReadReaders(folder, ACCESS_SCOPE_ADMINS));
}

// The account's folder and files, and its backups.
std::vector<AccessReport> AccountReports(AccountId id) {
  std::vector<AccessReport> reports = Privacy_ReadAccount(id);
  BackupSet set;
  if (Backup_AccountSet(id, &set)) AddBackupReport(set.folder, &reports);
  return reports;
}

// The program's folder, the files every account shares, and their backups.
std::vector<AccessReport> SharedReports() {
  std::vector<AccessReport> reports = Privacy_ReadShared();
  BackupSet set;
  if (Backup_RegistrySet(&set)) AddBackupReport(set.folder, &reports);
  return reports;
}

// The result points into reports, so it is valid only while that vector lives unchanged; it is
// null when no list is unknown.
const AccessReport *FirstUnknown(const std::vector<AccessReport> &reports) {
  for (const AccessReport &report : reports)
    if (report.state == ACCESS_UNKNOWN) return &report;
  return nullptr;
}

// What the account's reports say, as Options shows it.
std::string AccountText(const std::vector<AccessReport> &reports) {
  // The order of the tests matters. One report without access lists settles the text, since names
  // from the others would not tell who can read the files. Known readers then outrank a list that
  // failed to read: with one reader found and one list unknown, only the reader is named.
  if (Privacy_AnyWithoutLists(reports)) {
    return "Their file system keeps no access lists: whoever can open the "
           "folder can read them.";
  }
  const std::vector<std::string> readers = Privacy_Readers(reports);
  if (!readers.empty()) {
    return Access_JoinNames(readers) +
           " can read them, besides you, SYSTEM and the Administrators.";
  }
  if (const AccessReport *unknown = FirstUnknown(reports)) {
    return "Their access lists could not be read (system error " +
           std::to_string(unknown->error) + ").";
  }
  // Reached only when no report lacks lists, names a further reader or is unknown.
  return "Only you, SYSTEM and the Administrators can read them.";
}

// Who else can read the files every account shares; empty when nobody.
std::string SharedText(const std::vector<AccessReport> &reports) {
  const std::vector<std::string> readers = Privacy_Readers(reports);
  // The empty text blanks the shared line in the dialog.
  if (readers.empty()) return std::string();
  return "The files every account shares can be read by " +
         Access_JoinNames(readers) + " too (see Help).";
}

// Whether "Make private to me" has something to do.
bool CanBeMadePrivate(const std::vector<AccessReport> &reports) {
  if (Privacy_AnyWithoutLists(reports)) return false;
  // An unread list enables the button as well, since nothing shows that it is private already.
  return !Privacy_Readers(reports).empty() || FirstUnknown(reports) != nullptr;
}

void ShowReaders(HWND dialog) {
  // One reading serves both the text and the button, so the two cannot disagree; the shared files
  // have no say in the button.
  const std::vector<AccessReport> account = AccountReports(CurrentAccount);
  SetDlgItemTextA(dialog, IDC_OPTIONS_READERS, AccountText(account).c_str());
  SetDlgItemTextA(dialog, IDC_OPTIONS_SHARED_READERS,
                  SharedText(SharedReports()).c_str());
  EnableWindow(GetDlgItem(dialog, IDC_OPTIONS_MAKE_PRIVATE),
               CanBeMadePrivate(account) ? TRUE : FALSE);
}

const char *CaptureNote(CaptureProtection protection) {
  switch (protection) {
    case CAPTURE_UNAVAILABLE:
      return "Keeping the windows out of screen captures is not available "
             "here.";
    case CAPTURE_BLACKED:
      return "Screen captures show the windows black on this Windows.";
    // These two get no note, and the empty text clears the line.
    case CAPTURE_UNTRIED:
    case CAPTURE_EXCLUDED:
      break;
  }
  return "";
}

}  // namespace

void OptionsPrivacy_Init(HWND dialog) {
  ShowReaders(dialog);
  CheckDlgButton(dialog, IDC_OPTIONS_ALLOW_CAPTURE,
                 Keeper_Settings().allowCapture ? BST_CHECKED : BST_UNCHECKED);
  SetDlgItemTextA(dialog, IDC_OPTIONS_CAPTURE_NOTE,
                  CaptureNote(Capture_Protection()));
}

void OptionsPrivacy_MakePrivate(HWND dialog) {
  std::string message;
  if (!Privacy_MakeAccountPrivate(CurrentAccount, &message))
    MessageBoxA(dialog, message.c_str(), "Make Private",
                MB_OK | MB_ICONWARNING);
  // Read afresh, since success or failure alone does not tell which readers are left.
  ShowReaders(dialog);
}

void OptionsPrivacy_Save(HWND dialog) {
  // Starts from a copy of the whole settings, so the idle and clipboard values survive and only
  // the capture flag changes.
  KeeperSettings settings = Keeper_Settings();
  settings.allowCapture =
      IsDlgButtonChecked(dialog, IDC_OPTIONS_ALLOW_CAPTURE) == BST_CHECKED;
  // This changes the settings in memory only, so it must run before OptionsKeeper_Save writes them
  // to the file.
  Keeper_SetSettings(settings);
  // Keeper_SetSettings does not touch the windows, so the permission is passed on here.
  Capture_SetAllowed(settings.allowCapture);
}
