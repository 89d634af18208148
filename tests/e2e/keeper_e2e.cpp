// Copy a password, lock, unlock, find a record and edit it, as a person
// does, from this other process; and the Find benchmark: nine sections of
// Bench_Records() records, each with a memo of about 1 KB, against reading
// their files in order.
#include "tests/e2e/keeper_e2e.h"

#include "tests/e2e/e2e_bench.h"
#include "tests/e2e/e2e_registry_fixture.h"
#include "tests/e2e/e2e_support.h"

#include "base/app_paths.h"
#include "base/app_state.h"
#include "resources/resource.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"
#include "sections/section_tables.h"
#include "storage/engine.h"
#include "tests/clipboard_text_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

enum { WWW_URL = 1026, WWW_PASSWORD = 1028 };

// The running case's folder, ending with a backslash. KeeperE2e_Run sets it before the case
// starts, and Seed and the final table check open the tables through it.
std::string Folder;

bool PrepareFolder(const std::string &appDir, const std::string &caseName) {
  Folder = E2e_PrepareCaseFolder(appDir, caseName);
  return !Folder.empty();
}

// Appends records to Alice's section code with the program closed: keyword
// prefix and a number, and memo(i) as the memo of record i.
bool Seed(SectionCode code, int count, const char *keywordPrefix,
          std::string (*memo)(int)) {
  Fixture_Begin(Folder.c_str());
  CurrentAccount = 1;
  bool ok = Account_OpenFile(code, 1);
  if (ok) {
    DATA4 *table = Section_State(code)->table;
    // The field handles are fetched once and serve each record the loop appends.
    FIELD4 *keyword = d4field(table, "KEYWORD");
    FIELD4 *notes = d4field(table, "NOTES");
    char text[64];
    for (int i = 0; ok && i < count; ++i) {
      ok = d4appendBlank(table) == 0;
      // The zero padding makes keywords sort as text in the order of their numbers, as in "Note
      // 00002" before "Note 00010".
      std::snprintf(text, sizeof text, "%s %05d", keywordPrefix, i);
      f4assign(keyword, text);
      f4memoAssign(notes, memo(i).c_str());
    }
    // The flush comes before the close so that a failed write still turns the result false.
    ok = ok && d4flush(table) == 0;
    Section_CloseTable(code);
  }
  Fixture_End();
  return ok;
}

// Only record 1, the second appended, holds the word the flow searches for, so the search must
// list exactly one entry.
std::string FlowMemo(int i) {
  return i == 1 ? "the garage code is kept here" : "nothing to see";
}

// Looks only at the main window's direct children and returns the first visible one of the dialog
// class "#32770"; null when no page is showing.
HWND VisiblePage() {
  for (HWND w = GetWindow(MainWindow(), GW_CHILD); w != nullptr;
       w = GetWindow(w, GW_HWNDNEXT))
    if (IsWindowVisible(w) && ClassOf(w) == "#32770") return w;
  return nullptr;
}

std::string ClipboardText() { return Test_ClipboardText(); }

void Case_KeeperFlow() {
  if (!Seed(SECTION_NOTES, 3, "Note", FlowMemo)) {
    ++E2e_Failures;
    return;
  }
  Program p = Start();
  DWORD pid = p.pi.dwProcessId;
  CHECK(Login(p, "open sesame"));
  CHECK(WaitTitle("Quorvane User: Alice"));

  // A WWW record with a password, then Copy Password.
  Command(IDM_ADD_RECORD);
  HWND ask = WaitDialog("Keyword / Title", pid);
  CHECK(ask != nullptr);
  if (ask == nullptr) return;
  SetText(GetDlgItem(ask, IDC_KEYWORD_TEXT), "Router");
  Click(ask, IDOK);
  CHECK(WaitGone(ask));
  HWND page = VisiblePage();
  CHECK(page != nullptr);
  if (page == nullptr) return;
  SetText(GetDlgItem(page, WWW_PASSWORD), "r0uter!pw");
  Command(IDM_COPY_PASSWORD);
  // Command only posts its message, so the copy may happen after it returns and the clipboard has
  // to be polled.
  CHECK(WaitFor([] { return ClipboardText() == "r0uter!pw"; }));

  // Lock: the copy goes, the title says so.
  Command(IDM_LOCK);
  CHECK(WaitTitle("Quorvane User: Alice (locked)"));
  // Read once without waiting: the password must be gone from the clipboard by the time the title
  // says locked.
  CHECK(ClipboardText() == "<none>");
  Screenshot("keeper-01-locked");
  CHECK(Unlock(pid, "open sesame"));
  CHECK(WaitTitle("Quorvane User: Alice"));
  // The page is looked up afresh after unlocking instead of relying on the handle from before the
  // lock.
  page = VisiblePage();
  CHECK(page != nullptr &&
        TextOf(GetDlgItem(page, WWW_PASSWORD)) == "r0uter!pw");

  // Find the note by a word of its memo, and edit it.
  Command(IDM_FIND);
  HWND find = WaitDialog("Find", pid);
  CHECK(find != nullptr);
  if (find == nullptr) return;
  // Capitals on purpose: the memo has "garage" in lower case, so a hit shows that the search
  // ignores case.
  SetText(GetDlgItem(find, IDC_FIND_TEXT), "GARAGE");
  // Sent, not posted, so the button's handler has returned before the results are counted.
  SendMessageA(find, WM_COMMAND, IDC_FIND_GO, 0);
  HWND results = GetDlgItem(find, IDC_FIND_RESULTS);
  CHECK(SendMessageA(results, LB_GETCOUNT, 0, 0) == 1);
  Screenshot("keeper-02-find");
  // The double-click notification carries the list's id and handle but no row, so the row must be
  // selected first.
  SendMessageA(results, LB_SETCURSEL, 0, 0);
  PostMessageA(find, WM_COMMAND, MAKEWPARAM(IDC_FIND_RESULTS, LBN_DBLCLK),
               reinterpret_cast<LPARAM>(results));
  CHECK(WaitGone(find));
  // The WWW page was showing before, so a visible page is not enough; it must be one that has the
  // notes field.
  CHECK(WaitFor([] {
    HWND shown = VisiblePage();
    return shown != nullptr && GetDlgItem(shown, IDC_NOTES_TEXT) != nullptr;
  }));
  page = VisiblePage();
  if (page == nullptr) return;
  HWND note = GetDlgItem(page, IDC_NOTES_TEXT);
  CHECK_EQ_STR(TextOf(note), "the garage code is kept here");
  Command(IDM_EDIT_RECORD);
  SetText(note, "the garage code is 4711");
  // No save command is given, so the table check below also shows that Exit stores a pending edit.
  Command(IDM_EXIT);
  CHECK(WaitExit(p) == 0);

  // The edit reached the second note's record, and only it.
  Fixture_Begin(Folder.c_str());
  CurrentAccount = 1;
  if (Account_OpenFile(SECTION_NOTES, 1)) {
    DATA4 *table = Section_State(SECTION_NOTES)->table;
    // With no tag selected, records are taken by number in the order Seed appended them: record 2
    // is FlowMemo(1).
    d4tagSelect(table, nullptr);
    const char *want[] = {"nothing to see", "the garage code is 4711",
                          "nothing to see"};
    CHECK(d4recCount(table) == 3);
    // The second bound keeps d4go inside a table that turned out too short; the count check above
    // has already failed then.
    for (long n = 1; n <= 3 && n <= d4recCount(table); ++n) {
      d4go(table, n);
      CHECK_EQ_STR(f4memoStr(d4field(table, "NOTES")), want[n - 1]);
    }
    Section_CloseTable(SECTION_NOTES);
  } else {
    // A string literal is never null, so this check always fails and prints its text as the
    // reason.
    CHECK(!"notes table opens");
  }
  Fixture_End();
}

// About 1 KB of text; one record in a hundred holds "needle".
std::string BenchMemo(int i) {
  std::string memo;
  // The sentence has 57 characters, so 18 copies give a memo of 1026.
  while (memo.size() < 1000)
    memo += "Lorem ipsum dolor sit amet, consectetur adipiscing elit. ";
  // Records 7, 107, 207 and so on match, 100 in each section of 10,000. Six characters replace
  // six, so the length stays the same.
  if (i % 100 == 7) memo.replace(500, 6, "needle");
  return memo;
}

void Case_BenchFindFill() {
  for (const SectionInfo &info : SECTIONS)
    if (!Seed(info.code, Bench_Records(), "Record", BenchMemo)) {
      ++E2e_Failures;
      return;
    }
}

// The time of one search in the open Find dialog, until the program has
// filled the result list; *count receives the list's length.
double TimeSearch(HWND find, const char *text, LRESULT *count) {
  SetText(GetDlgItem(find, IDC_FIND_TEXT), text);
  DWORD_PTR result = 0;
  const double start = Bench_NowMs();
  SendMessageTimeoutA(find, WM_COMMAND, IDC_FIND_GO, 0, SMTO_NORMAL, 60000,
                      &result);
  const double ms = Bench_NowMs() - start;
  *count = SendMessageA(GetDlgItem(find, IDC_FIND_RESULTS), LB_GETCOUNT, 0, 0);
  return ms;
}

// The .DBF and .FPT files of Alice's nine sections, the files Find reads.
std::vector<std::string> SectionFiles() {
  std::vector<std::string> files;
  Fixture_Begin(Folder.c_str());
  std::string stem;
  for (const SectionInfo &info : SECTIONS)
    if (App_SectionTablePath(1, info.stem, &stem)) {
      files.push_back(stem + ".DBF");
      files.push_back(stem + ".FPT");
    }
  Fixture_End();
  return files;
}

void Case_BenchFind() {
  const int records = Bench_Records();
  Program p = Start();
  DWORD pid = p.pi.dwProcessId;
  CHECK(Login(p, "open sesame"));
  CHECK(WaitTitle("Quorvane User: Alice"));
  Command(IDM_FIND);
  HWND find = WaitDialog("Find", pid);
  CHECK(find != nullptr);
  if (find == nullptr) return;
  const struct {
    const char *label;
    const char *text;
    LRESULT expected;
  } searches[] = {{"nothing", "no such words", 1},  // "Nothing was found."
                  {"one_percent", "needle", 9 * ((records + 92) / 100)}};
  for (const auto &s : searches) {
    std::vector<double> times;
    for (int run = 0; run < 5; ++run) {
      LRESULT count = 0;
      times.push_back(TimeSearch(find, s.text, &count));
      CHECK(count == s.expected);
    }
    std::printf(
        "find_%s_ms records=%d median=%.1f max=%.1f (9 sections, 1 KB "
        "memos)\n",
        s.label, records, Bench_Median(times), Bench_Max(times));
  }
  Click(find, IDCANCEL);
  WaitGone(find);
  Command(IDM_EXIT);
  CHECK(WaitExit(p, 60000) == 0);

  // The same files read in order by this process, as often.
  const std::vector<std::string> files = SectionFiles();
  CHECK(files.size() == 2 * SECTION_COUNT);
  std::vector<double> reads;
  double bytes = 0;
  for (int run = 0; run < 5; ++run)
    reads.push_back(Bench_ReadInOrder(files, &bytes));
  CHECK(Bench_Median(reads) >= 0);
  std::printf(
      "read_in_order_ms records=%d median=%.1f max=%.1f (%.0f MB, 1 MB a "
      "read)\n",
      records, Bench_Median(reads), Bench_Max(reads), bytes / 1048576.0);
}

}  // namespace

int KeeperE2e_Run(const std::string &name, const std::string &appDir,
                  const std::string &shotDir) {
  const struct {
    const char *name;
    void (*run)();
    bool freshFolder;
  } cases[] = {{"keeper-flow", Case_KeeperFlow, true},
               {"bench-find-fill", Case_BenchFindFill, true},
               {"bench-find", Case_BenchFind, false}};
  for (const auto &c : cases) {
    if (name != c.name) continue;
    E2e_ShotDir = shotDir;
    const std::string folder = c.freshFolder ? c.name : "bench-find-fill";
    if (c.freshFolder) {
      if (!PrepareFolder(appDir, folder)) return 1;
    } else {
      // Preparing a fresh folder would lose the filled tables, so bench-find points both variables
      // at the folder bench-find-fill left behind.
      Folder = appDir + folder + "\\";
      E2e_AppDir = Folder;
    }
    return E2e_RunCase(c.name, c.run);
  }
  return -1;
}
