// The section tables' end-to-end cases. Each case gets a folder of its own
// (sections-CASE below the app folder) with a copy of the program and the
// two-account registry of the registry cases (Alice, account 1, is the
// default); the driver damages files there with the program closed, then
// uses the program as a person would and checks the messages and that the
// other sections still work. tests/e2e/sections_check.py then reads the
// tables with dbfread and the tags with Perl's index_dump.
#include "tests/e2e/sections_e2e.h"

#include "base/app_state.h"
#include "resources/ids_pages.h"
#include "resources/resource.h"
#include "sections/section_state.h"
#include "sections/section_tables.h"
#include "storage/engine.h"
#include "tests/e2e/e2e_registry_fixture.h"
#include "tests/e2e/e2e_support.h"

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string Folder;  // the case's folder, ending with a backslash
bool Skipped = false;

// The case's folder with the program and the registry; false when it
// could not be made.
bool PrepareFolder(const std::string &caseName) {
  Folder = E2e_PrepareCaseFolder(E2e_AppDir, caseName);
  return !Folder.empty();
}

// Appends a record with keyword and one more field to a section table of
// Alice's, through the program's own core, with the program closed.
bool Seed(SectionCode code, const char *keyword, const char *field,
          const char *text) {
  Fixture_Begin(Folder.c_str());
  CurrentAccount = 1;
  bool ok = Account_OpenFile(code, 1);
  if (ok) {
    DATA4 *table = Section_State(code)->table;
    ok = d4appendBlank(table) == 0;
    f4assign(d4field(table, "KEYWORD"), keyword);
    FIELD4 *f = d4field(table, field);
    if (f4type(f) == 'M')
      f4memoAssign(f, text);
    else
      f4assign(f, text);
    ok = ok && d4flush(table) == 0;
    Section_CloseTable(code);
  }
  Fixture_End();
  return ok;
}

std::string AliceFile(const char *name) { return Folder + "1\\" + name; }

struct PageSearch {
  int control;
  HWND found;
};

BOOL CALLBACK FindShownPage(HWND window, LPARAM param) {
  PageSearch *s = reinterpret_cast<PageSearch *>(param);
  if (ClassOf(window) == "#32770" && IsWindowVisible(window) &&
      GetDlgItem(window, s->control) != nullptr) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

// The control of the page on show that has the id; null when none is.
HWND ShownControl(int control) {
  PageSearch s = {control, nullptr};
  HWND main = MainWindow();
  if (main != nullptr) EnumChildWindows(main, FindShownPage, (LPARAM)&s);
  return s.found != nullptr ? GetDlgItem(s.found, control) : nullptr;
}

bool ReadOnly(HWND edit) {
  return edit != nullptr && (GetWindowLongA(edit, GWL_STYLE) & ES_READONLY);
}

// Switches to the section with the Navigation command and waits for its
// page (the one with control) to show.
HWND ShowSection(int command, int control) {
  Command(command);
  HWND field = nullptr;
  WaitFor([&] { return (field = ShownControl(control)) != nullptr; });
  return field;
}

// Add Record under keyword; the field of the new record, writable.
HWND AddRecord(DWORD pid, const char *keyword, int control) {
  Command(IDM_ADD_RECORD);
  HWND ask = WaitDialog("Keyword / Title", pid);
  CHECK(ask != nullptr);
  if (ask == nullptr) return nullptr;
  SetText(GetDlgItem(ask, IDC_KEYWORD_TEXT), keyword);
  Click(ask, IDOK);
  CHECK(WaitGone(ask));
  HWND field = ShownControl(control);
  CHECK(WaitFor([&] { return field != nullptr && !ReadOnly(field); }));
  return field;
}

bool Contains(const std::string &text, const std::string &part) {
  bool found = text.find(part) != std::string::npos;
  if (!found) std::printf("  no \"%s\" in: %s\n", part.c_str(), text.c_str());
  return found;
}

Program StartAsAlice() {
  Program p = Start();
  CHECK(Login(p, "open sesame"));
  CHECK(WaitTitle("Quorvane User: Alice"));
  return p;
}

void Exit(Program &p) {
  Command(IDM_EXIT);
  CHECK(WaitExit(p) == 0);
}

// Exit, where the account's backup is told to have failed: the message
// names part of what failed.
void ExitToldBackup(Program &p, const std::string &part) {
  Command(IDM_EXIT);
  const std::string told = AnswerMessage("Backup", p.pi.dwProcessId);
  std::printf("  at Exit: %s\n", told.c_str());
  CHECK(Contains(told, "The backup of Alice could not be written: "));
  CHECK(Contains(told, part));
  CHECK(WaitExit(p) == 0);
}

// Notes whose memo file lost its block size: the open repairs it, says so
// once naming the kept file, the note is there and a changed one is stored.
void Case_MemoDamaged() {
  if (!PrepareFolder("sections-memo-damaged")) return;
  CHECK(Seed(']', "Ideas", "NOTES", "buy milk"));
  const std::string fpt = AliceFile("NOTES1.FPT");
  bool exists = false;
  std::string bytes = ReadBytes(fpt, &exists);
  CHECK(exists && bytes.size() >= 512);
  if (bytes.size() < 512) return;
  bytes[6] = bytes[7] = 0;
  CHECK(WriteBytes(fpt, bytes));

  Program p = StartAsAlice();
  DWORD pid = p.pi.dwProcessId;
  Command(IDM_NAV_NOTES);
  const std::string told = AnswerMessage("Section Table", pid);
  std::printf("  message: %s\n", told.c_str());
  CHECK(Contains(told, "NOTES1.FPT"));
  CHECK(Contains(told, "NOTES1.FPT.damaged"));
  HWND notes = nullptr;
  CHECK(WaitFor([&] { return (notes = ShownControl(IDC_NOTES_TEXT)); }));
  CHECK_EQ_STR(TextOf(notes), "buy milk");
  Screenshot("60-memo-repaired");
  Command(IDM_EDIT_RECORD);
  CHECK(WaitFor([&] { return !ReadOnly(notes); }));
  SetText(notes, "buy bread");
  CHECK(ShowSection(IDM_NAV_WWW, IDC_WWW_URL) != nullptr);
  // Told once: the notes open without a word now.
  CHECK(ShowSection(IDM_NAV_NOTES, IDC_NOTES_TEXT) != nullptr);
  Sleep(300);
  CHECK(FindDialog("Section Table", pid) == nullptr);
  Exit(p);
  CHECK_EQ_STR(ReadBytes(fpt + ".damaged", &exists), bytes);
}

// A WWW table made write-protected while the program was closed: the save
// of a new record fails on the switch and at Exit; the person is told, the
// page keeps the typing, and No keeps the program open.
void Case_SaveFails() {
  if (!PrepareFolder("sections-save-fails")) return;
  const std::string dbf = AliceFile("WWW1.DBF");
  if (!SetImmutable(dbf, true)) {
    std::printf("  SKIPPED: chattr +i is not permitted here\n");
    Skipped = true;
    return;
  }
  Program p = StartAsAlice();
  DWORD pid = p.pi.dwProcessId;
  HWND url = AddRecord(pid, "Web mail", IDC_WWW_URL);
  if (url != nullptr) SetText(url, "https://typed.example.org");
  Command(IDM_NAV_MAIL);
  const std::string told = AnswerMessage("Changes Not Saved", pid);
  std::printf("  message: %s\n", told.c_str());
  CHECK(Contains(told, "Your changes to \"Web mail\" could not be saved: "));
  CHECK(Contains(told, "copy them somewhere safe"));
  Sleep(300);
  CHECK(ShownControl(IDC_WWW_URL) == url);
  CHECK_EQ_STR(TextOf(url), "https://typed.example.org");
  CHECK(!ReadOnly(url));
  Screenshot("61-changes-not-saved");
  // Exit: one message says what was not stored and asks whether to quit.
  Command(IDM_EXIT);
  const std::string asked = AnswerMessage("Changes Not Saved", pid, IDNO);
  CHECK(Contains(asked, "Your changes to \"Web mail\" could not be saved: "));
  CHECK(Contains(asked,
                 "Quit anyway? Your changes to this record will be lost."));
  Sleep(300);
  CHECK(FindDialog("Changes Not Saved", pid) == nullptr);
  CHECK(WaitForSingleObject(p.pi.hProcess, 0) == WAIT_TIMEOUT);
  CHECK_EQ_STR(TextOf(url), "https://typed.example.org");
  Command(IDM_EXIT);
  AnswerMessage("Changes Not Saved", pid, IDYES);
  CHECK(WaitExit(p) == 0);
  CHECK(SetImmutable(dbf, false));
}

// One damaged byte in the WWW tag's expression: the index is made again at
// the login, and every record is listed.
void Case_IndexMisfit() {
  if (!PrepareFolder("sections-index-misfit")) return;
  CHECK(Seed('V', "Zebra", "URL", "https://z.example.org"));
  CHECK(Seed('V', "Apple", "URL", "https://a.example.org"));
  const std::string cdx = AliceFile("WWW1.CDX");
  bool exists = false;
  std::string bytes = ReadBytes(cdx, &exists);
  const std::string pool("KEYWORD\0.NOT. DELETED()", 23);
  const size_t at = bytes.find(pool);
  CHECK(at != std::string::npos);
  if (at == std::string::npos) return;
  bytes[at + 6] = 'E';  // KEYWORE
  CHECK(WriteBytes(cdx, bytes));

  Program p = StartAsAlice();
  DWORD pid = p.pi.dwProcessId;
  HWND url = nullptr;
  CHECK(WaitFor([&] { return (url = ShownControl(IDC_WWW_URL)); }));
  CHECK(WaitFor([&] { return TextOf(url) == "https://a.example.org"; }));
  Sleep(300);
  CHECK(FindDialog("Section Table", pid) == nullptr);
  CHECK(FindDialog("Fatal Error", pid) == nullptr);
  Exit(p);
}

// A WWW table that is no table and a credit-card table that is missing:
// the first is reported and left as it is (its page read-only, the program
// running), the second made anew after telling; both other sections take
// records. The backup at Exit tells that its copy of the damaged table
// does not open.
void Case_Unopenable() {
  if (!PrepareFolder("sections-unopenable")) return;
  const std::string www = AliceFile("WWW1.DBF");
  const std::string garbage(700, '\x7f');
  CHECK(WriteBytes(www, garbage));
  for (const char *ext : {".DBF", ".FPT", ".CDX"})
    DeleteFileA(AliceFile((std::string("CC1") + ext).c_str()).c_str());

  Program p = Start();
  DWORD pid = p.pi.dwProcessId;
  CHECK(Login(p, "open sesame"));
  const std::string told = AnswerMessage("Section Table", pid);
  std::printf("  message: %s\n", told.c_str());
  CHECK(Contains(told,
                 "(WWW1.DBF) could not be opened. It has been left as "
                 "it is"));
  CHECK(WaitTitle("Quorvane User: Alice"));
  HWND url = nullptr;
  CHECK(WaitFor([&] { return (url = ShownControl(IDC_WWW_URL)); }));
  Command(IDM_EDIT_RECORD);
  Sleep(300);
  CHECK(ReadOnly(url));
  CHECK(FindDialog("Fatal Error", pid) == nullptr);
  Screenshot("62-www-unopenable");

  HWND provider = ShowSection(IDM_NAV_MAIL, IDC_MAIL_PROVIDER);
  CHECK(provider != nullptr);
  HWND field = AddRecord(pid, "Home e-mail", IDC_MAIL_PROVIDER);
  if (field != nullptr) SetText(field, "Example Provider");
  Command(IDM_NAV_CC);
  const std::string made = AnswerMessage("Section Table", pid);
  std::printf("  message: %s\n", made.c_str());
  CHECK(Contains(made, "(CC1.DBF) was missing. It has been made anew, empty."));
  CHECK(WaitFor([&] { return ShownControl(IDC_CC_CARD_NUM) != nullptr; }));
  field = AddRecord(pid, "Visa", IDC_CC_CARD_NUM);
  if (field != nullptr) SetText(field, "4111 1111 1111 1111");
  // The backup at Exit holds the damaged table too, which fails its check.
  ExitToldBackup(p, "WWW1.DBF does not open");
  bool exists = false;
  CHECK(ReadBytes(www, &exists) == garbage);
}

// The texts of the message boxes process pid shows until none comes for a
// while, each answered with OK.
std::vector<std::string> AnswerEveryMessage(DWORD pid) {
  std::vector<std::string> texts;
  for (int i = 0; i < 12; ++i) {
    HWND box = nullptr;
    WaitFor(
        [&] {
          for (HWND w : VisibleWindowsOf(pid))
            if (ClassOf(w) == "#32770" && GetDlgItem(w, 0xFFFF) != nullptr)
              box = w;
          return box != nullptr;
        },
        2000);
    if (box == nullptr) break;
    texts.push_back(TextOf(GetDlgItem(box, 0xFFFF)));
    std::printf("  message: %s\n", texts.back().c_str());
    Click(box, IDOK);
    WaitGone(box);
  }
  return texts;
}

// Whether a new file can be made in folder.
bool FolderTakesFiles(const std::string &folder) {
  HANDLE h = CreateFileA(
      (folder + "\\probe.tmp").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  CloseHandle(h);
  return true;
}

// Sets or clears the folder's immutable flag (no entry can be made in it
// then, not even by root) and waits until that holds (as long as the
// file case waits).
bool SetFolderImmutable(const std::string &folder, bool on) {
  const std::string unixName = UnixName(folder);
  if (unixName.empty()) return false;
  if (!StartUnixCommand(std::string("/usr/bin/chattr ") + (on ? "+i" : "-i") +
                        " \"" + unixName + "\""))
    return false;
  return WaitFor([&] { return FolderTakesFiles(folder) != on; }, 30000);
}

// A new account whose tables cannot be made (the program's folder takes
// no new entries, made immutable while the program was closed): nothing of
// the account is kept, the person is told, and Alice stays open. The
// settings file is there already, so that the login can count its try.
void Case_AccountIncomplete() {
  if (!PrepareFolder("sections-account-incomplete")) return;
  CHECK(WriteBytes(Folder + "Quorvane.ini", ""));
  const std::string folder = Folder.substr(0, Folder.size() - 1);
  if (!SetFolderImmutable(folder, true)) {
    SetFolderImmutable(folder, false);
    std::printf("  SKIPPED: chattr +i is not permitted here\n");
    Skipped = true;
    return;
  }
  Program p = StartAsAlice();
  DWORD pid = p.pi.dwProcessId;
  Command(IDM_NEW_ACCOUNT);
  HWND dialog = WaitDialog("New User Account", pid);
  CHECK(dialog != nullptr);
  if (dialog != nullptr) {
    FillNewAccount(dialog, "Carol", "carol's secret");
    const std::vector<std::string> texts = AnswerEveryMessage(pid);
    bool told = false;
    for (const std::string &t : texts)
      if (t ==
          "The new account could not be created, because the tables of its "
          "sections could not be made. Nothing of it has been kept.")
        told = true;
    CHECK(told);
    CHECK(IsWindow(dialog));
    Click(dialog, IDCANCEL);
    CHECK(WaitGone(dialog));
  }
  CHECK(WaitTitle("Quorvane User: Alice"));
  // Nor can the folder take the backups.
  ExitToldBackup(p, "cannot be made");
  CHECK(SetFolderImmutable(folder, false));
  CHECK(!Exists(Folder + "3"));
}

// The program killed while a page is being typed: the saved record is
// there after the restart, the typing is not, and every table opens.
void Case_KilledWhileTyping() {
  if (!PrepareFolder("sections-killed-typing")) return;
  Program p = StartAsAlice();
  DWORD pid = p.pi.dwProcessId;
  HWND url = AddRecord(pid, "Web mail", IDC_WWW_URL);
  if (url != nullptr) SetText(url, "https://mail.example.org");
  CHECK(ShowSection(IDM_NAV_MAIL, IDC_MAIL_PROVIDER) != nullptr);
  HWND provider = AddRecord(pid, "Home e-mail", IDC_MAIL_PROVIDER);
  if (provider != nullptr) SetText(provider, "typed, never saved");
  TerminateProcess(p.pi.hProcess, 9);
  WaitForSingleObject(p.pi.hProcess, 5000);
  CloseHandle(p.pi.hProcess);
  CloseHandle(p.pi.hThread);

  Program again = StartAsAlice();
  url = nullptr;
  CHECK(WaitFor([&] { return (url = ShownControl(IDC_WWW_URL)); }));
  CHECK(WaitFor([&] { return TextOf(url) == "https://mail.example.org"; }));
  provider = ShowSection(IDM_NAV_MAIL, IDC_MAIL_PROVIDER);
  CHECK(provider != nullptr);
  if (provider != nullptr) CHECK_EQ_STR(TextOf(provider), "");
  Exit(again);
}

// Copies every file of folder from into folder to (both ending with a
// backslash), over what is there; false when one could not be copied.
bool CopyFolderFiles(const std::string &from, const std::string &to) {
  CreateDirectoryA(to.c_str(), nullptr);
  WIN32_FIND_DATAA found;
  HANDLE walk = FindFirstFileA((from + "*").c_str(), &found);
  if (walk == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    ok = CopyFileA((from + found.cFileName).c_str(),
                   (to + found.cFileName).c_str(), FALSE) &&
         ok;
  } while (FindNextFileA(walk, &found));
  FindClose(walk);
  return ok;
}

// The journal a writer killed between its journal and its rewrites leaves
// beside the WWW table: the driver's own engine handle plays the writer
// (the program flushes each page it saves at once, so a kill cannot be
// made to land inside one), rewriting both records and keeping the
// journal's bytes as they are before the rewrites reach the table.
std::string PendingRewriteJournal() {
  std::string held;
  Fixture_Begin(Folder.c_str());
  CurrentAccount = 1;
  if (Account_OpenFile(SECTION_WWW, 1)) {
    DATA4 *table = Section_State(SECTION_WWW)->table;
    for (long n = 1; n <= 2; ++n) {
      if (d4go(table, n) != 0) break;
      f4assign(d4field(table, "URL"), "https://half.example.org");
    }
    d4go(table, 1);
    bool exists = false;
    held = ReadBytes(AliceFile("WWW1.JR$"), &exists);
    Section_CloseTable(SECTION_WWW);
  }
  Fixture_End();
  return held;
}

// The program killed after a durable edit with a rewrite pending, the
// account's folder then copied back from a copy taken earlier: the next
// start shows the copy's records exactly, and says once that the leftover
// journal, which no longer fits the tables, was kept aside.
void Case_RestoredCopy() {
  if (!PrepareFolder("sections-restored-copy")) return;
  {
    Program p = StartAsAlice();
    DWORD pid = p.pi.dwProcessId;
    HWND url = AddRecord(pid, "Web mail", IDC_WWW_URL);
    if (url != nullptr) SetText(url, "https://old.example.org");
    url = AddRecord(pid, "Bank site", IDC_WWW_URL);
    if (url != nullptr) SetText(url, "https://bank.example.org");
    CHECK(ShowSection(IDM_NAV_MAIL, IDC_MAIL_PROVIDER) != nullptr);
    Exit(p);
  }
  const std::string copy = Folder + "copy\\";
  CHECK(CopyFolderFiles(Folder + "1\\", copy));
  {
    // A durable edit: the page is saved when the section changes.
    Program p = StartAsAlice();
    HWND url = nullptr;
    CHECK(WaitFor([&] { return (url = ShownControl(IDC_WWW_URL)); }));
    Command(IDM_EDIT_RECORD);
    CHECK(WaitFor([&] { return url != nullptr && !ReadOnly(url); }));
    if (url != nullptr) SetText(url, "https://new.example.org");
    CHECK(ShowSection(IDM_NAV_MAIL, IDC_MAIL_PROVIDER) != nullptr);
    TerminateProcess(p.pi.hProcess, 9);
    WaitForSingleObject(p.pi.hProcess, 5000);
    CloseHandle(p.pi.hProcess);
    CloseHandle(p.pi.hThread);
  }
  const std::string journal = PendingRewriteJournal();
  CHECK(journal.size() > 0);
  CHECK(CopyFolderFiles(copy, Folder + "1\\"));
  CHECK(WriteBytes(AliceFile("WWW1.JR$"), journal));

  Program p = Start();
  DWORD pid = p.pi.dwProcessId;
  CHECK(Login(p, "open sesame"));
  CHECK_EQ_STR(AnswerMessage("Section Changes", pid),
               "The WWW section had unfinished changes from an earlier run "
               "that no longer fit its table. They were not applied and have "
               "been kept in WWW1.JR$.kept.");
  CHECK(WaitTitle("Quorvane User: Alice"));
  HWND url = nullptr;
  CHECK(WaitFor([&] { return (url = ShownControl(IDC_WWW_URL)); }));
  // The first record in keyword order, as the copy has it.
  CHECK(WaitFor([&] { return TextOf(url) == "https://bank.example.org"; }));
  CHECK(Exists(AliceFile("WWW1.JR$.kept")));
  // Once: the section opened again tells nothing more.
  CHECK(ShowSection(IDM_NAV_MAIL, IDC_MAIL_PROVIDER) != nullptr);
  CHECK(ShowSection(IDM_NAV_WWW, IDC_WWW_URL) != nullptr);
  Exit(p);
}

}  // namespace

int SectionsE2e_Run(const std::string &name, const std::string &appDir,
                    const std::string &shotDir) {
  const struct {
    const char *name;
    void (*run)();
  } cases[] = {{"sections-memo-damaged", Case_MemoDamaged},
               {"sections-save-fails", Case_SaveFails},
               {"sections-index-misfit", Case_IndexMisfit},
               {"sections-unopenable", Case_Unopenable},
               {"sections-account-incomplete", Case_AccountIncomplete},
               {"sections-killed-typing", Case_KilledWhileTyping},
               {"sections-restored-copy", Case_RestoredCopy}};
  for (const auto &c : cases) {
    if (name != c.name) continue;
    E2e_AppDir = appDir;
    E2e_ShotDir = shotDir;
    const int result = E2e_RunCase(c.name, c.run);
    if (Skipped) std::printf("[ SKIPPED ] %s\n", c.name);
    return result;
  }
  return -1;
}
