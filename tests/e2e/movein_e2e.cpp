// Moving in, moving out and going back, as a person does, from this other
// process: a Bitwarden file imported through the file chooser and the
// preview, the account exported after its password, a backup made by the
// lock, a record added, and that backup restored. check_tables.py then
// reads the tables, the export and the backups with dbfread and Python's
// csv module.
#include "tests/e2e/movein_e2e.h"

#include "tests/e2e/e2e_support.h"

#include "resources/resource.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

std::string Folder;

// The Bitwarden export the case imports: a login with accents and Cyrillic
// (which the ANSI code page cannot hold) and its own notes, a plain login,
// and a note of two lines.
const char kBitwardenFile[] =
    "folder,favorite,type,name,notes,fields,reprompt,login_uri,"
    "login_username,login_password,login_totp\n"
    ",,login,Web mail,,,0,https://mail.example.org,alice@example.org,"
    "w3b-pass,\n"
    ",,login,\xD0\x91\xD0\xB0\xD0\xBD\xD0\xBA M\xC3\xBCller,Kontonummer "
    "folgt,,0,https://bank.example,anna,b4nk-pass,\n"
    ",,note,Recipe,\"Line one\nLine two\",,0,,,,\n";

// Types path into the chooser under caption and confirms it.
bool Choose(const char *caption, DWORD pid, const std::string &path) {
  HWND chooser = WaitDialog(caption, pid);
  CHECK(chooser != nullptr);
  if (chooser == nullptr) return false;
  HWND name = GetDlgItem(chooser, 0x47C);  // cmb13, the file name box
  if (name == nullptr) name = GetDlgItem(chooser, 0x480);
  CHECK(name != nullptr);
  if (name == nullptr) return false;
  SetText(name, path);
  Screenshot(caption[0] == 'C' ? "movein-01-chooser" : "movein-04-save");
  PostMessageA(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(chooser, IDOK)));
  return WaitGone(chooser);
}

bool StartsWith(const std::string &text, const std::string &start) {
  return text.compare(0, start.size(), start) == 0;
}

void Case_MoveIn() {
  const std::string csv = Folder + "bitwarden.csv";
  const std::string exported = Folder + "export.csv";
  CHECK(WriteBytes(csv, kBitwardenFile));
  Program p = Start();
  DWORD pid = p.pi.dwProcessId;
  CHECK(Login(p, "open sesame"));
  CHECK(WaitTitle("Quorvane User: Alice"));

  // Import: the chooser, the preview, Import.
  Command(IDM_IMPORT_CSV);
  if (!Choose("Choose the CSV File to Import", pid, csv)) return;
  HWND preview = WaitDialog("Import Preview", pid);
  CHECK(preview != nullptr);
  if (preview == nullptr) return;
  CHECK_EQ_STR(TextOf(GetDlgItem(preview, IDC_IMPORT_SUMMARY)),
               "3 records from this Bitwarden file will be added. None of "
               "the records there is changed.");
  const std::string details = TextOf(GetDlgItem(preview, IDC_IMPORT_DETAILS));
  // How many of them the code page lacks depends on the machine's code
  // page: the Cyrillic letters, or at least the u with its dots.
  CHECK(details.find("Characters the ANSI code page cannot hold (") !=
        std::string::npos);
  CHECK(details.find("w3b-pass") == std::string::npos);
  Screenshot("movein-02-preview");
  Click(preview, IDOK);
  CHECK(WaitGone(preview));
  CHECK_EQ_STR(AnswerMessage("Import from CSV", pid),
               "3 records were imported from " + csv + ".");

  // Export: the password again, the chooser.
  Command(IDM_EXPORT_CSV);
  HWND ask = WaitDialog("Export to CSV", pid);
  CHECK(ask != nullptr);
  if (ask == nullptr) return;
  SetText(GetDlgItem(ask, IDC_EXPORT_PASSWORD), "open sesame");
  Screenshot("movein-03-export");
  Click(ask, IDOK);
  CHECK(WaitGone(ask));
  if (!Choose("Save the Export As", pid, exported)) return;
  CHECK(StartsWith(AnswerMessage("Export to CSV", pid),
                   "The export was written to " + exported + "."));

  // The lock closes the account: its backup holds the import.
  Command(IDM_LOCK);
  CHECK(WaitTitle("Quorvane User: Alice (locked)"));
  CHECK(Unlock(pid, "open sesame"));
  CHECK(WaitTitle("Quorvane User: Alice"));

  // A record added after it, which the restore takes away again.
  Command(IDM_ADD_RECORD);
  HWND keyword = WaitDialog("Keyword / Title", pid);
  CHECK(keyword != nullptr);
  if (keyword == nullptr) return;
  SetText(GetDlgItem(keyword, IDC_KEYWORD_TEXT), "Temporary");
  Click(keyword, IDOK);
  CHECK(WaitGone(keyword));

  Command(IDM_RESTORE_BACKUP);
  HWND restore = WaitDialog("Restore Backup", pid);
  CHECK(restore != nullptr);
  if (restore == nullptr) return;
  HWND copies = GetDlgItem(restore, IDC_RESTORE_COPIES);
  CHECK(SendMessageA(copies, LB_GETCOUNT, 0, 0) == 1);
  CHECK(
      TextOf(GetDlgItem(restore, IDC_RESTORE_DETAILS)).find("WWW logins: 2") !=
      std::string::npos);
  Screenshot("movein-05-restore");
  Click(restore, IDC_RESTORE_RESTORE);
  CHECK(WaitGone(restore));
  CHECK(StartsWith(AnswerMessage("Restore Backup", pid, IDYES), "Put the "));
  CHECK(StartsWith(AnswerMessage("Restore Backup", pid), "The backup of "));
  Screenshot("movein-06-restored");

  Command(IDM_EXIT);
  CHECK(WaitExit(p) == 0);
}

}  // namespace

int MoveInE2e_Run(const std::string &name, const std::string &appDir,
                  const std::string &shotDir) {
  if (name != "move-in") return -1;
  E2e_ShotDir = shotDir;
  Folder = E2e_PrepareCaseFolder(appDir, name);
  if (Folder.empty()) return 1;
  return E2e_RunCase(name.c_str(), Case_MoveIn);
}
