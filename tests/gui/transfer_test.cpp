// Moving in and out and going back: File, "Import from CSV...", "Export to
// CSV..." and "Restore Backup..." through the real file choosers and
// dialogs, the backups every close makes, and what deleting an account
// takes with it. The tables on disk are checked too.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "accounts/account_delete_win.h"
#include "accounts/open_account_win.h"
#include "accounts/account_restore.h"
#include "accounts/session_win.h"
#include "resources/resource.h"
#include "sections/page_windows_win.h"
#include "sections/section_state.h"
#include "storage/osfile.h"
#include "storage/scramble.h"
#include "tests/gui/accounts_support.h"
#include "tests/gui/shell_test_helpers.h"

namespace {

using Texts = std::vector<std::string>;
using Bytes = std::map<std::string, std::string>;

const char kBitwardenHeader[] =
    "folder,favorite,type,name,notes,fields,reprompt,login_uri,"
    "login_username,login_password,login_totp\n";
const char kImportChooser[] = "Choose the CSV File to Import";
const char kSaveChooser[] = "Save the Export As";

std::string ReadFileBytes(const std::string &path) {
  std::string bytes;
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  char buffer[4096];
  DWORD read = 0;
  while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0)
    bytes.append(buffer, read);
  CloseHandle(file);
  return bytes;
}

bool WriteFileBytes(const std::string &path, const std::string &bytes) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const BOOL ok = WriteFile(
      file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  return ok && written == bytes.size();
}

// The files directly in a folder with their bytes.
Bytes FolderBytes(const std::string &folder) {
  Bytes files;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return files;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
      files[found.cFileName] = ReadFileBytes(folder + "\\" + found.cFileName);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return files;
}

// The folders directly in a folder.
Texts SubFolders(const std::string &folder) {
  Texts names;
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::string name = found.cFileName;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
        name != "." && name != "..")
      names.push_back(name);
  } while (FindNextFileA(find, &found));
  FindClose(find);
  return names;
}

std::wstring WideText(HWND dialog, int id) {
  wchar_t text[8192] = {};
  GetDlgItemTextW(dialog, id, text, 8192);
  return text;
}

bool Contains(const std::wstring &text, const wchar_t *part) {
  return text.find(part) != std::wstring::npos;
}

// Answers a file chooser under caption with path, typed into its file name
// box as a person would.
void ExpectChooser(const std::string &caption, const std::string &path) {
  DialogAction choose;
  choose.caption = caption;
  choose.before = [path](HWND d) {
    // The explorer-style chooser's file name box (cmb13, or edt1 where a
    // version has an edit there).
    HWND name = GetDlgItem(d, 0x47C);
    if (name == nullptr) name = GetDlgItem(d, 0x480);
    ASSERT_NE(name, nullptr) << "no file name box in the chooser";
    SetWindowTextA(name, path.c_str());
  };
  choose.button = IDOK;
  Gui_Expect(choose);
}

// A fault hook that fails every write into the import's folder, as a full
// disk would.
bool FailImportWrites(const char *operation, const std::string &path) {
  return std::string(operation) != "write" ||
         path.find("~import") == std::string::npos;
}

// ... and one that fails every write of the export's file.
bool FailExportWrites(const char *operation, const std::string &path) {
  return std::string(operation) != "write" ||
         path.find("out.csv") == std::string::npos;
}

class TransferTest : public AccountsTest {
 protected:
  // Alice (account 1, password "secret") on WWW with records given as
  // keyword, URL, user and password.
  void StartWith(const std::vector<Texts> &records) {
    StartFirstRun("Alice", "secret");
    for (const Texts &r : records) {
      Shell_AddRecord(r[0]);
      SetDlgItemTextA(Page_Window('V'), IDC_WWW_URL, r[1].c_str());
      SetDlgItemTextA(Page_Window('V'), IDC_WWW_USER_ID, r[2].c_str());
      SetDlgItemTextA(Page_Window('V'), IDC_WWW_PASSWORD, r[3].c_str());
    }
    Gui_ClearSeen();
  }

  std::string AccountFolder() { return AccountDir(1); }
  std::string BackupFolder(AccountId id) {
    return AppFile("Backups\\" + std::to_string(id));
  }

  // The WWW table as on disk: keyword -> record.
  std::map<std::string, DbfRecord> WwwOnDisk() {
    std::map<std::string, DbfRecord> out;
    for (const DbfRecord &r : Dbf_Read(AccountFolder() + "\\WWW1.DBF"))
      out[Dbf_Text(r, "KEYWORD")] = r;
    return out;
  }

  static Texts Keywords() {
    Texts out;
    const LRESULT n = SendMessageA(KeywordList, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char text[100] = {};
      SendMessageA(KeywordList, CB_GETLBTEXT, i,
                   reinterpret_cast<LPARAM>(text));
      std::string k = text;
      out.push_back(k.substr(0, k.find_last_not_of(' ') + 1));
    }
    return out;
  }

  // Opens account name through "Open User Account".
  void SwitchTo(const std::string &name, const std::string &password) {
    OpenThroughDialog(name, password);
    Gui_ExpectMessage("Account Opened");
    RunDialog(IDD_OPEN_ACCOUNT, OpenAccountDialog);
    Gui_ClearSeen();
  }

  // Lock and unlock: a close, so a backup when the tables changed.
  void LockAndUnlock() {
    Shell_Command(IDM_LOCK);
    ASSERT_EQ(Session_State(), SESSION_LOCKED);
    ExpectUnlock("secret");
    Shell_Command(IDM_LOCK);
    ASSERT_EQ(Session_State(), SESSION_ACCOUNT_OPEN);
  }
};

// --- Import ----------------------------------------------------------------

// The preview lists what the import adds and everything it cuts, changes
// or finds there already; Import adds the records behind the record shown,
// whose typing is stored first, and the section comes back on it.
TEST_F(TransferTest, ImportAddsWhatThePreviewListedAndKeepsTheRecordShown) {
  StartWith({{"Mail", "mail.example", "alice", "old-pw"}});
  Shell_SetWwwUrl("typed before the import");
  const std::string file = AppFile("bitwarden.csv");
  ASSERT_TRUE(WriteFileBytes(
      file, std::string(kBitwardenHeader) +
                ",,login,Mail,,,0,https://mail.example.org,alice2,mail-pw,\n"
                ",,login,Bank,,,0,https://bank.example," +
                std::string(60, 'u') +
                ",bank-pw,\n"
                ",,note,Idea,\"Line one\nLine two \xE5\xAD\x97\",,0,,,,\n"
                ",,login,M\xC3\xBCller,,,0,https://shop.example,mm,shop-pw,"
                "\n"));
  ExpectChooser(kImportChooser, file);
  DialogAction preview;
  preview.caption = "Import Preview";
  preview.before = [](HWND d) {
    EXPECT_EQ(WideText(d, IDC_IMPORT_SUMMARY),
              L"4 records from this Bitwarden file will be added. None of "
              L"the records there is changed.");
    const std::wstring details = WideText(d, IDC_IMPORT_DETAILS);
    EXPECT_TRUE(Contains(details, L"  WWW logins: 3\r\n  Notes: 1\r\n"));
    EXPECT_TRUE(Contains(details,
                         L"line 3, WWW logins \"Bank\": User ID "
                         L"keeps 49 of its 60 characters"));
    EXPECT_TRUE(Contains(details, L"\"\x5B57\" becomes \"?\""));
    EXPECT_TRUE(Contains(details,
                         L"line 2, WWW logins \"Mail\": the section "
                         L"has a record of that keyword"));
    EXPECT_FALSE(Contains(details, L"mail-pw"));
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    Gui_SaveScreenshot(d, "transfer_import_preview");
  };
  Gui_Expect(preview);
  Gui_ExpectMessage("Import from CSV");
  Shell_Command(IDM_IMPORT_CSV);
  EXPECT_EQ(Gui_MessageTexts(),
            Texts{"4 records were imported from " + file + "."});
  EXPECT_EQ(CurrentSection, 'V');
  EXPECT_TRUE(Section_IsOpen('V'));
  EXPECT_EQ(Shell_SelectedKeyword(), "Mail");
  EXPECT_EQ(Shell_WwwUrl(), "typed before the import");
  EXPECT_EQ(Keywords(), (Texts{"Bank", "Mail", "Mail", "M\xFCller"}));
  std::map<std::string, DbfRecord> www = WwwOnDisk();
  ASSERT_EQ(www.size(), 3u);  // two of them "Mail"
  EXPECT_EQ(Dbf_Text(www["Bank"], "USER_ID"), std::string(49, 'u'));
  const std::string stored = Dbf_Text(www["Bank"], "PASSWORD");
  EXPECT_NE(stored, "bank-pw");
  EXPECT_STREQ(Text_Unscramble(stored.c_str(), 1), "bank-pw");
  EXPECT_EQ(Dbf_Text(www["M\xFCller"], "URL"), "https://shop.example");
  Shell_Command(IDM_NAV_NOTES);
  EXPECT_EQ(Shell_SelectedKeyword(), "Idea");
  EXPECT_EQ(Gui_ItemText(Shell_Page(']'), IDC_NOTES_TEXT),
            "Line one\r\nLine two ?\r\nreprompt: 0");  // no field of its own
}

// A chooser closed, a preview cancelled and a file that is no CSV write
// nothing; the section comes back as it was.
TEST_F(TransferTest, NothingIsWrittenUnlessThePreviewIsAnsweredImport) {
  StartWith({{"Mail", "mail.example", "alice", "pw"}});
  Shell_Command(IDM_NAV_WWW);  // stored
  const Bytes before = FolderBytes(AccountFolder());
  const std::string csv = AppFile("chrome.csv");
  ASSERT_TRUE(WriteFileBytes(
      csv, "name,url,username,password,note\nShop,https://s/,u,pw,\n"));
  const std::string png = AppFile("picture.csv");
  ASSERT_TRUE(WriteFileBytes(png, std::string("\x89PNG\r\n\x1A\n\0\0", 10)));

  DialogAction closeChooser;
  closeChooser.caption = kImportChooser;
  closeChooser.button = IDCANCEL;
  Gui_Expect(closeChooser);
  Shell_Command(IDM_IMPORT_CSV);

  ExpectChooser(kImportChooser, csv);
  DialogAction cancel;
  cancel.caption = "Import Preview";
  cancel.button = IDCANCEL;
  Gui_Expect(cancel);
  Shell_Command(IDM_IMPORT_CSV);

  ExpectChooser(kImportChooser, png);
  Gui_ExpectMessage("Import from CSV");
  Shell_Command(IDM_IMPORT_CSV);
  EXPECT_EQ(Gui_MessageTexts(),
            Texts{"Nothing was imported from " + png +
                  ":\n\nThe file is not a CSV file: it is not text."});

  EXPECT_EQ(FolderBytes(AccountFolder()), before);
  EXPECT_EQ(Keywords(), Texts{"Mail"});
  EXPECT_EQ(Shell_WwwUrl(), "mail.example");
  EXPECT_TRUE(Section_IsOpen('V'));
  EXPECT_TRUE(Gui_MenuEnabled(IDM_ADD_RECORD));
}

// An import that fails part-way (the disk full) is told and leaves every
// table byte for byte as it was, with the section shown again.
TEST_F(TransferTest, AnImportThatFailsLeavesEveryTableAsItWas) {
  StartWith({{"Mail", "mail.example", "alice", "pw"}});
  Shell_Command(IDM_NAV_WWW);
  const Bytes before = FolderBytes(AccountFolder());
  const std::string csv = AppFile("chrome.csv");
  ASSERT_TRUE(WriteFileBytes(
      csv, "name,url,username,password,note\nShop,https://s/,u,pw,\n"));
  ExpectChooser(kImportChooser, csv);
  DialogAction import;
  import.caption = "Import Preview";
  import.before = [](HWND) { Os_SetFaultHook(FailImportWrites);
};
Gui_Expect(import);
Gui_ExpectMessage("Import from CSV");
Shell_Command(IDM_IMPORT_CSV);
Os_SetFaultHook(nullptr);
ASSERT_EQ(Gui_MessageTexts().size(), 1u);
const std::string start = "Nothing was imported: ";
EXPECT_EQ(Gui_MessageTexts()[0].compare(0, start.size(), start), 0)
    << Gui_MessageTexts()[0];
EXPECT_EQ(FolderBytes(AccountFolder()), before);
EXPECT_EQ(Keywords(), Texts{"Mail"});
EXPECT_TRUE(Section_IsOpen('V'));
}  // namespace

// --- Export ----------------------------------------------------------------

// The password is asked again (a wrong one is counted and refused), the
// file holds every secret as typed, the last typing included.
TEST_F(TransferTest, ExportAsksThePasswordAgainAndHoldsTheLastChange) {
  StartWith({{"Router", "router.example", "admin", "pa55-word"}});
  Shell_SetWwwUrl("typed just now");
  const std::string out = AppFile("out.csv");

  DialogAction cancel;
  cancel.caption = "Export to CSV";
  cancel.button = IDCANCEL;
  Gui_Expect(cancel);
  Shell_Command(IDM_EXPORT_CSV);
  EXPECT_EQ(ReadFileBytes(out), "<missing>");

  DialogAction wrong;
  wrong.caption = "Export to CSV";
  wrong.before = [](HWND d) {
    EXPECT_NE(Gui_ItemText(d, IDC_EXPORT_WARNING).find("unscrambled"),
              std::string::npos);
    EXPECT_EQ(GetFocus(), GetDlgItem(d, IDC_EXPORT_PASSWORD));
    Gui_SaveScreenshot(d, "transfer_export");
  };
  wrong.texts = {{IDC_EXPORT_PASSWORD, "not it"}};
  Gui_Expect(wrong);
  Gui_ExpectMessage("Password");
  DialogAction right;
  right.caption = "Export to CSV";
  right.before = [](HWND d) {
    EXPECT_EQ(Gui_ItemText(d, IDC_EXPORT_PASSWORD), "");  // emptied
    SetDlgItemTextA(d, IDC_EXPORT_PASSWORD, "secret");
  };
  Gui_Expect(right);
  ExpectChooser(kSaveChooser, out);
  Gui_ExpectMessage("Export to CSV");
  Shell_Command(IDM_EXPORT_CSV);
  ASSERT_EQ(Gui_MessageTexts().size(), 2u);
  EXPECT_EQ(Gui_MessageTexts()[0], "Invalid Password");
  const std::string done = "The export was written to " + out + ".";
  EXPECT_EQ(Gui_MessageTexts()[1].compare(0, done.size(), done), 0)
      << Gui_MessageTexts()[1];

  const std::string csv = ReadFileBytes(out);
  const std::string header = "\"Group\",\"Title\",\"Username\",\"Password\",";
  EXPECT_EQ(csv.compare(0, header.size(), header), 0) << csv;
  EXPECT_NE(csv.find("Router"), std::string::npos);
  EXPECT_NE(csv.find("pa55-word"), std::string::npos);
  EXPECT_NE(csv.find("typed just now"), std::string::npos);
  EXPECT_EQ(Shell_WwwUrl(), "typed just now");
  EXPECT_TRUE(Section_IsOpen('V'));
}

// An export that cannot be written is told, and a file already at its
// place stays as it was.
TEST_F(TransferTest, AnExportThatCannotBeWrittenLeavesTheFileThere) {
  StartWith({{"Router", "router.example", "admin", "pw"}});
  const std::string out = AppFile("out.csv");
  ASSERT_TRUE(WriteFileBytes(out, "an older export"));
  DialogAction right;
  right.caption = "Export to CSV";
  right.texts = {{IDC_EXPORT_PASSWORD, "secret"}};
  Gui_Expect(right);
  ExpectChooser(kSaveChooser, out);
  // The chooser asks before it names a file that is there.
  DialogAction replace;
  replace.caption = kSaveChooser;
  replace.before = [](HWND) { Os_SetFaultHook(FailExportWrites); };
  replace.button = IDYES;
  Gui_Expect(replace);
  Gui_ExpectMessage("Export to CSV");
  Shell_Command(IDM_EXPORT_CSV);
  Os_SetFaultHook(nullptr);
  EXPECT_EQ(Gui_MessageTexts().back(),
            "The export could not be written: the disk is full or cannot be "
            "written.");
  EXPECT_EQ(ReadFileBytes(out), "an older export");
  EXPECT_EQ(ReadFileBytes(out + ".part"), "<missing>");
}

// --- Backups and restore ---------------------------------------------------

// A close after a change (the lock here) makes a copy; one without a
// change none. Restore lists the copies, keeps the tables as they are
// first, and shows the same section again.
TEST_F(TransferTest, RestoreListsTheCopiesAndPutsOneBack) {
  StartWith({{"first", "one.example", "a", "pw1"}});
  EXPECT_TRUE(Gui_MenuEnabled(IDM_RESTORE_BACKUP));
  LockAndUnlock();
  ASSERT_EQ(SubFolders(BackupFolder(1)).size(), 1u);
  LockAndUnlock();  // nothing changed: no second copy
  ASSERT_EQ(SubFolders(BackupFolder(1)).size(), 1u);
  Shell_AddRecord("second");
  Shell_Command(IDM_NAV_NOTES);

  DialogAction pick;
  pick.caption = "Restore Backup";
  pick.before = [](HWND d) {
    const Texts listed = ListEntries(d, IDC_RESTORE_COPIES);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].size(),
              std::string("2025-03-14 09:30:05  (1 record)").size())
        << listed[0];
    EXPECT_NE(listed[0].find("  (1 record)"), std::string::npos) << listed[0];
    EXPECT_EQ(Gui_ItemText(d, IDC_RESTORE_DETAILS).substr(0, 15),
              "WWW logins: 1\r\n");
    Gui_SaveScreenshot(d, "transfer_restore");
  };
  pick.button = IDC_RESTORE_RESTORE;
  Gui_Expect(pick);
  Gui_ExpectMessage("Restore Backup", IDYES);
  Gui_ExpectMessage("Restore Backup");
  Shell_Command(IDM_RESTORE_BACKUP);
  ASSERT_EQ(Gui_MessageTexts().size(), 2u);
  EXPECT_EQ(Gui_MessageTexts()[1].substr(0, 14), "The backup of ");
  EXPECT_EQ(CurrentSection, ']');
  EXPECT_TRUE(Section_IsOpen(']'));
  Shell_Command(IDM_NAV_WWW);
  EXPECT_EQ(Keywords(), Texts{"first"});

  // The tables as they were before are the newest copy now.
  std::vector<BackupCopyInfo> copies = Backup_ListCopies(1);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].records[0], 2);
  Gui_ClearSeen();
  pick.before = [](HWND d) {
    SendDlgItemMessageA(d, IDC_RESTORE_COPIES, LB_SETCURSEL, 0, 0);
  };
  Gui_Expect(pick);
  Gui_ExpectMessage("Restore Backup", IDYES);
  Gui_ExpectMessage("Restore Backup");
  Shell_Command(IDM_RESTORE_BACKUP);
  EXPECT_EQ(Keywords(), (Texts{"first", "second"}));
}

TEST_F(TransferTest, RestoreWithoutABackupOffersNone) {
  StartWith({});
  DialogAction none;
  none.caption = "Restore Backup";
  none.before = [](HWND d) {
    EXPECT_TRUE(ListEntries(d, IDC_RESTORE_COPIES).empty());
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDC_RESTORE_RESTORE)));
    EXPECT_EQ(Gui_ItemText(d, IDC_RESTORE_DETAILS).substr(0, 33),
              "There is no backup of this accoun");
  };
  none.button = IDCANCEL;
  Gui_Expect(none);
  Shell_Command(IDM_RESTORE_BACKUP);
  EXPECT_TRUE(Section_IsOpen('V'));
}

// Tables damaged beyond their check: the copy kept of them fails it, the
// restore stops and says so with the tables as they were; asked again, it
// restores over them.
TEST_F(TransferTest, ARestoreOverDamagedTablesAsksFirst) {
  StartWith({{"first", "one.example", "a", "pw1"}});
  LockAndUnlock();
  const std::string cc = AccountFolder() + "\\CC1.DBF";
  const std::string intact = ReadFileBytes(cc);
  ASSERT_TRUE(WriteFileBytes(cc, "junk"));
  for (int answer : {IDNO, IDYES}) {
    DialogAction pick;
    pick.caption = "Restore Backup";
    pick.button = IDC_RESTORE_RESTORE;
    Gui_Expect(pick);
    Gui_ExpectMessage("Restore Backup", IDYES);
    Gui_ExpectMessage("Restore Backup", answer);
    if (answer == IDYES) Gui_ExpectMessage("Restore Backup");
    Gui_ClearSeen();
    Shell_Command(IDM_RESTORE_BACKUP);
    ASSERT_GE(Gui_MessageTexts().size(), 2u);
    const std::string start =
        "The backup could not be restored: the copy kept of the current "
        "tables failed its check (";
    EXPECT_EQ(Gui_MessageTexts()[1].compare(0, start.size(), start), 0)
        << Gui_MessageTexts()[1];
    EXPECT_EQ(ReadFileBytes(cc), answer == IDNO ? "junk" : intact);
    EXPECT_TRUE(Section_IsOpen('V'));
  }
  EXPECT_EQ(Gui_MessageTexts().back().substr(0, 14), "The backup of ");
}

// Switching to another account backs up the one closed; deleting an
// account takes its copies and a leftover import folder with it, so that
// an account given its number later finds none.
TEST_F(TransferTest, DeletingAnAccountTakesItsBackupsWithIt) {
  StartWith({{"first", "one.example", "a", "pw1"}});
  ASSERT_EQ(CreateAccount("Bob", "bob-pw"), 2);
  SwitchTo("Bob", "bob-pw");
  EXPECT_EQ(SubFolders(BackupFolder(1)).size(), 1u);
  EXPECT_TRUE(SubFolders(BackupFolder(2)).empty());
  SwitchTo("Alice", "secret");
  EXPECT_EQ(SubFolders(BackupFolder(2)).size(), 1u);
  ASSERT_TRUE(CreateDirectoryA((AccountDir(2) + "\\~import").c_str(), nullptr));
  ASSERT_TRUE(WriteFileBytes(AccountDir(2) + "\\~import\\WWW2.DBF", "left"));

  DialogAction pick;
  pick.caption = "Delete User Account";
  pick.before = [](HWND d) { SelectEntry(d, IDC_DELETE_USERS, "Bob"); };
  pick.button = IDC_DELETE_DELETE;
  Gui_Expect(pick);
  ExpectPrompt("bob-pw");
  Gui_ExpectMessage("Delete Account", IDYES);
  DialogAction told;
  told.caption = "Directory Info";
  DialogAction done;
  done.caption = "Delete User Account";
  done.button = IDC_DELETE_DONE;
  Gui_ExpectThen(told, done);
  RunDialog(IDD_DELETE_ACCOUNT, DeleteAccountDialog);
  EXPECT_EQ(Gui_MessageTexts(),
            (Texts{"Are you sure you want to delete this account?",
                   "Account directory successfully deleted."}));
  EXPECT_FALSE(Path_IsDirectory(AccountDir(2)));
  EXPECT_FALSE(Path_IsDirectory(BackupFolder(2)));
  EXPECT_TRUE(Backup_ListCopies(2).empty());
  // Alice's tables were shown when the deletion closed them: backed up
  // (they had not changed since her copy, so that one stays alone).
  EXPECT_EQ(SubFolders(BackupFolder(1)).size(), 1u);
}

}  // namespace
