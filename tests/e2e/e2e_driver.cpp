// The end-to-end driver: starts Quorvane.exe in an app folder and uses it
// from this other process as a person would, through window messages only:
// the main window found by its class "Quorvane.exe", dialogs by class
// "#32770" and caption, commands posted, texts set with WM_SETTEXT, buttons
// pressed with BM_CLICK, message-box texts read from static control 0xFFFF.
//
//   e2e_driver.exe CASE APPDIR SHOTDIR
//
// APPDIR holds Quorvane.exe (a Windows path); SHOTDIR (a Unix path) gets
// the screenshots, taken with ImageMagick's import on the X display. The
// tables are checked afterwards by tests/e2e/check_tables.py.
#include "extras/password_strength.h"
#include "resources/resource.h"
#include "tests/e2e/accounts_e2e.h"
#include "tests/e2e/e2e_bench.h"
#include "tests/e2e/e2e_fill.h"
#include "tests/e2e/e2e_support.h"
#include "tests/e2e/index_repair_e2e.h"
#include "tests/e2e/keeper_e2e.h"
#include "tests/e2e/movein_e2e.h"
#include "tests/e2e/sections_e2e.h"

#include <windows.h>
#include <psapi.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <algorithm>
#include <string>
#include <vector>

namespace {

// One section: its Navigation command, the page control the test fills and
// the text it puts there.
struct Section {
  const char *name;
  int command;
  int field;
  const char *keyword;
  const char *text;
};

const Section kSections[] = {
    {"www", IDM_NAV_WWW, 1026, "Web mail", "https://mail.example.org"},
    {"mail", IDM_NAV_MAIL, 1033, "Home e-mail", "Example Provider"},
    {"cc", IDM_NAV_CC, 1046, "Visa", "4111 1111 1111 1111"},
    {"cdkey", IDM_NAV_CDKEY, 1022, "Game", "ABCD-EFGH-IJKL"},
    {"sn", IDM_NAV_SN, 1054, "Editor", "SN-0042"},
    {"bank", IDM_NAV_BANK, 1065, "Savings", "First Example Bank"},
    {"combo", IDM_NAV_COMBO, 1058, "Bike lock", "12-34-56"},
    {"notes", IDM_NAV_NOTES, 1101, "Ideas", "A note\r\nwith two lines"},
    {"phone", IDM_NAV_PHONE, 1102, "Doctor", "Smith"},
};
const int kWwwPassword = 1028;
const char kWwwPasswordText[] = "p4ss-word";

struct PageSearch {
  HWND parent;
  HWND found;
};

BOOL CALLBACK FindPageProc(HWND window, LPARAM param) {
  PageSearch *s = reinterpret_cast<PageSearch *>(param);
  if (GetParent(window) == s->parent && ClassOf(window) == "#32770" &&
      IsWindowVisible(window)) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND VisiblePage() {
  PageSearch s = {MainWindow(), nullptr};
  EnumChildWindows(s.parent, FindPageProc, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND KeywordList() {
  return FindWindowExA(MainWindow(), nullptr, "ComboBox", nullptr);
}

// Switches to a section and waits until its page (the one holding its
// field) is shown.
HWND ShowSection(const Section &s) {
  Command(s.command);
  HWND page = nullptr;
  WaitFor([&] {
    page = VisiblePage();
    return page != nullptr && GetDlgItem(page, s.field) != nullptr;
  });
  if (page == nullptr || GetDlgItem(page, s.field) == nullptr) {
    std::printf("  section %s not shown\n", s.name);
    return nullptr;
  }
  return page;
}

// Whether the program's notification-area icon is there: only an existing
// icon can be modified (the shell keys it by window and id, from any
// process).
bool TrayIconPresent(HWND window) {
  NOTIFYICONDATAA record = {};
  record.cbSize = NOTIFYICONDATAA_V1_SIZE;
  record.hWnd = window;
  record.uID = TRAY_ICON_ID;
  record.uFlags = NIF_TIP;
  lstrcpyA(record.szTip, "Quorvane, Brimtoral Software");
  return Shell_NotifyIconA(NIM_MODIFY, &record) != 0;
}

bool IsReadOnly(HWND edit) {
  return (GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0;
}

// ---- the cases ----

// A first start in an empty folder: the account is created, and a record
// is added in each of the nine sections; Exit.
void Case_FirstStart() {
  Program p = Start();
  DWORD pid = p.pi.dwProcessId;
  HWND dialog = WaitDialog("New User Account", pid);
  CHECK(dialog != nullptr);
  if (dialog == nullptr) return;
  CHECK(IsWindowVisible(MainWindow()));
  Screenshot("01-new-account");
  FillNewAccount(dialog, "Alice", "open sesame");
  CHECK(WaitGone(dialog));
  CHECK(WaitTitle("Quorvane User: Alice"));
  int shot = 2;
  for (const Section &s : kSections) {
    HWND page = ShowSection(s);
    CHECK(page != nullptr);
    if (page == nullptr) continue;
    Command(IDM_ADD_RECORD);
    HWND ask = WaitDialog("Keyword / Title", pid);
    CHECK(ask != nullptr);
    if (ask == nullptr) continue;
    SetText(GetDlgItem(ask, 1031), s.keyword);
    Click(ask, IDOK);
    CHECK(WaitGone(ask));
    HWND field = GetDlgItem(page, s.field);
    CHECK(WaitFor([&] { return !IsReadOnly(field); }));
    SetText(field, s.text);
    if (s.command == IDM_NAV_WWW)
      SetText(GetDlgItem(page, kWwwPassword), kWwwPasswordText);
    char name[64];
    std::snprintf(name, sizeof name, "%02d-page-%s", shot++, s.name);
    Screenshot(name);
  }
  Command(IDM_EXIT);
  CHECK(WaitExit(p) == 0);
}

// A restart: the notification-area icon is there when the prompt asks; a
// wrong password at the prompt leaves no account open; the account is then
// opened with the right one, and every record is found.
void Case_RestartLogin() {
  Program p = Start();
  DWORD pid = p.pi.dwProcessId;
  // The icon is added once the window shows, and is there by the time the
  // prompt asks, before the window can be minimised into it.
  CHECK(WaitDialog("Account Password", pid) != nullptr);
  CHECK(TrayIconPresent(MainWindow()));
  CHECK(Login(p, "not the password"));
  CHECK_EQ_STR(AnswerMessage("Password", pid), "Invalid Password");
  // The window keeps the title it was made with.
  CHECK(WaitTitle("Quorvane.exe"));
  Screenshot("20-no-account");

  Command(IDM_OPEN_ACCOUNT);
  HWND open = WaitDialog("Open User Account", pid);
  CHECK(open != nullptr);
  if (open == nullptr) {
    WaitExit(p, 0);
    return;
  }
  HWND users = GetDlgItem(open, 1005);
  CHECK(SendMessageA(users, LB_GETCOUNT, 0, 0) == 1);
  SendMessageA(users, LB_SETCURSEL, 0, 0);
  Click(open, 1003);
  HWND prompt = WaitDialog("Account Password", pid);
  CHECK(prompt != nullptr);
  if (prompt != nullptr) {
    SetText(GetDlgItem(prompt, 1013), "open sesame");
    Click(prompt, IDOK);
  }
  CHECK_EQ_STR(AnswerMessage("Account Opened", pid),
               "Alice's account is now active.");
  CHECK(WaitGone(open));
  CHECK(WaitTitle("Quorvane User: Alice"));

  for (const Section &s : kSections) {
    HWND page = ShowSection(s);
    CHECK(page != nullptr);
    if (page == nullptr) continue;
    HWND list = KeywordList();
    CHECK(SendMessageA(list, CB_GETCOUNT, 0, 0) == 1);
    std::string entry = TextOf(list);
    CHECK_EQ_STR(entry.substr(0, entry.find_last_not_of(' ') + 1), s.keyword);
    CHECK_EQ_STR(TextOf(GetDlgItem(page, s.field)), s.text);
    CHECK(IsReadOnly(GetDlgItem(page, s.field)));
    if (s.command == IDM_NAV_WWW)
      CHECK_EQ_STR(TextOf(GetDlgItem(page, kWwwPassword)), kWwwPasswordText);
  }
  Command(IDM_EXIT);
  CHECK(WaitExit(p) == 0);
}

// A second copy while one runs ends at once with exit code 0 and shows no
// window; the first runs on.
void Case_SecondCopy() {
  Program first = Start();
  CHECK(Login(first, "open sesame"));
  CHECK(WaitTitle("Quorvane User: Alice"));
  Program second = Start();
  DWORD secondPid = second.pi.dwProcessId;
  long code = WaitExit(second, 10000);
  CHECK(code == 0);
  CHECK(VisibleWindowsOf(secondPid).empty());
  CHECK(FindDialog("Account Password", secondPid) == nullptr);
  CHECK(IsWindowVisible(MainWindow()));
  CHECK_EQ_STR(TextOf(MainWindow()), "Quorvane User: Alice");
  Command(IDM_EXIT);
  CHECK(WaitExit(first) == 0);
}

// The close box with an edit in progress: the edit is kept.
void Case_CloseBoxEdit() {
  Program p = Start();
  CHECK(Login(p, "open sesame"));
  CHECK(WaitTitle("Quorvane User: Alice"));
  HWND page = ShowSection(kSections[0]);
  CHECK(page != nullptr);
  if (page == nullptr) {
    WaitExit(p, 0);
    return;
  }
  Command(IDM_EDIT_RECORD);
  HWND field = GetDlgItem(page, kSections[0].field);
  CHECK(WaitFor([&] { return !IsReadOnly(field); }));
  SetText(field, "https://edited.example.org/close-box");
  Screenshot("30-editing-before-close");
  PostMessageA(MainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
  CHECK(WaitExit(p) == 0);
}

// ---- the benchmark (scripts/bench_gui.sh) ----
//
// Each case prints lines of figures, one a measurement, which the script
// sets beside their goals; the records per section are Bench_Records().

// Starts commandLine in folder; false when it could not be started.
bool StartIn(const std::string &commandLine, const std::string &folder,
             Program *p) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  std::vector<char> line(commandLine.begin(), commandLine.end());
  line.push_back('\0');
  p->started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0,
                              nullptr, folder.c_str(), &si, &p->pi) != 0;
  return p->started;
}

// Polls until found() names a window or 20 s have passed since start; the
// milliseconds from start, -1 when none came.
double TimeUntil(double start, const std::function<HWND()> &found,
                 HWND *window) {
  *window = nullptr;
  while (*window == nullptr && Bench_NowMs() - start < 20000) {
    *window = found();
    if (*window == nullptr) Sleep(1);
  }
  return *window != nullptr ? Bench_NowMs() - start : -1;
}

void EndNotepad(Program &p) {
  HWND w = FindVisibleWindow("Notepad", p.pi.dwProcessId);
  if (w != nullptr) PostMessageA(w, WM_CLOSE, 0, 0);
  WaitExit(p, 10000);
}

void EndAtPrompt(Program &p) {
  HWND prompt = WaitDialog("Account Password", p.pi.dwProcessId);
  if (prompt != nullptr) {
    Click(prompt, IDCANCEL);
    WaitGone(prompt);
  }
  Command(IDM_EXIT);
  WaitExit(p);
}

// Sends a message to the program's window and measures until it returns
// (the program has then done all its work for it).
double TimeSend(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  double start = Bench_NowMs();
  SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, 60000,
                      &result);
  return Bench_NowMs() - start;
}

SIZE_T PeakWorkingSet(HANDLE process, SIZE_T *privateBytes) {
  typedef BOOL(WINAPI * Query)(HANDLE, PPROCESS_MEMORY_COUNTERS, DWORD);
  HMODULE psapi = LoadLibraryA("psapi.dll");
  Query query = psapi != nullptr
                    ? reinterpret_cast<Query>(reinterpret_cast<void *>(
                          GetProcAddress(psapi, "GetProcessMemoryInfo")))
                    : nullptr;
  PROCESS_MEMORY_COUNTERS counters = {};
  counters.cb = sizeof counters;
  if (query == nullptr || !query(process, &counters, sizeof counters)) return 0;
  *privateBytes = counters.PagefileUsage;
  return counters.PeakWorkingSetSize;
}

void Case_BenchFill() {
  CHECK(Fill_Fixture(E2e_AppDir.c_str(), Bench_Records()));
}

// Start-up beside notepad's, each started the same number of times in
// turn: Quorvane until its main window is visible, until the password
// prompt is visible too, and until then the main window has nothing left
// to paint; and notepad's memory after its start.
void Case_BenchStartup() {
  const int runs = 7;
  std::vector<double> notepad, window, prompt, painted;
  SIZE_T notepadPeak = 0, notepadPrivate = 0;
  for (int i = 0; i < runs; ++i) {
    Program n;
    HWND found = nullptr;
    double start = Bench_NowMs();
    if (StartIn("notepad.exe", E2e_AppDir, &n)) {
      const DWORD pid = n.pi.dwProcessId;
      double t = TimeUntil(
          start, [&] { return FindVisibleWindow("Notepad", pid); }, &found);
      if (t >= 0) notepad.push_back(t);
      if (i == runs - 1)
        notepadPeak = PeakWorkingSet(n.pi.hProcess, &notepadPrivate);
      EndNotepad(n);
    }
    Program q;
    start = Bench_NowMs();
    if (!StartIn("\"" + E2e_AppDir + "Quorvane.exe\"", E2e_AppDir, &q))
      continue;
    const DWORD pid = q.pi.dwProcessId;
    HWND main = nullptr;
    double t = TimeUntil(
        start, [&] { return FindVisibleWindow("Quorvane.exe", pid); }, &main);
    if (t >= 0) window.push_back(t);
    t = TimeUntil(
        start, [&] { return FindDialog("Account Password", pid); }, &found);
    if (t >= 0) prompt.push_back(t);
    t = TimeUntil(
        start,
        [&] {
          return main != nullptr && !GetUpdateRect(main, nullptr, FALSE)
                     ? main
                     : nullptr;
        },
        &found);
    if (t >= 0) painted.push_back(t);
    EndAtPrompt(q);
  }
  CHECK(window.size() == runs && prompt.size() == runs &&
        painted.size() == runs && notepad.size() == runs);
  std::printf(
      "startup_ms window=%.1f prompt=%.1f painted=%.1f notepad=%.1f "
      "(median of %d)\n",
      Bench_Median(window), Bench_Median(prompt), Bench_Median(painted),
      Bench_Median(notepad), runs);
  std::printf("notepad_memory_mb peak=%.1f private=%.1f\n",
              notepadPeak / 1048576.0, notepadPrivate / 1048576.0);
}

// The strength estimate: one estimate in this process, for passwords of
// 10 to 49 characters; then keys typed into the e-mail page's password
// field (each rated again, the status bar written) against keys typed into
// its provider field, until the program has handled each.
void BenchTyping(HWND main, HWND page) {
  const char *const passwords[] = {
      "summer2019", "correct horse battery", "Tr0ub4dor&3xK9#mQ2vLp",
      "qwertyuiopasdfghjklzxcvbnm1234567890!@#$%^&*()_+",  // 48
      "kT4#vW9$pL2@xQ7!kT4#vW9$pL2@xQ7!kT4#vW9$pL2@xQ7!z"};
  std::vector<double> estimates;
  double longest = 0;
  for (int round = 0; round < 20; ++round)
    for (const char *password : passwords) {
      const double start = Bench_NowMs();
      Strength_Rate(password);
      const double took = Bench_NowMs() - start;
      estimates.push_back(took);
      if (std::strlen(password) == 49) longest = std::max(longest, took);
    }
  std::printf(
      "strength_estimate_ms median=%.2f max=%.2f longest_password_max=%.2f "
      "(%zu estimates, 10 to 49 characters)\n",
      Bench_Median(estimates), Bench_Max(estimates), longest, estimates.size());

  // The field must have the program's focus: the driver's input is joined
  // to the program's thread while it sets it.
  const DWORD program = GetWindowThreadProcessId(main, nullptr);
  auto focus = [&](HWND field) {
    AttachThreadInput(GetCurrentThreadId(), program, TRUE);
    SetFocus(field);
    AttachThreadInput(GetCurrentThreadId(), program, FALSE);
  };
  auto type = [&](HWND field, std::vector<double> *times) {
    SendMessageA(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(""));
    const char *keys = passwords[4];
    for (const char *key = keys; *key != '\0'; ++key)
      times->push_back(
          TimeSend(field, WM_CHAR,
                   static_cast<WPARAM>(static_cast<unsigned char>(*key)), 1));
  };
  SendMessageA(main, WM_COMMAND, MAKEWPARAM(IDM_EDIT_RECORD, 0), 0);
  HWND password = GetDlgItem(page, 1037);
  HWND provider = GetDlgItem(page, 1033);
  std::vector<double> rated, plain;
  for (int round = 0; round < 3; ++round) {
    focus(password);
    type(password, &rated);
    focus(provider);
    type(provider, &plain);
  }
  focus(password);
  char status[128] = {};
  SendMessageA(FindWindowExA(main, nullptr, "msctls_statusbar32", nullptr),
               WM_GETTEXT, sizeof status, reinterpret_cast<LPARAM>(status));
  CHECK(std::strncmp(status, "Password strength: ", 19) == 0);
  std::printf(
      "typing_ms password_median=%.2f password_max=%.2f other_median=%.2f "
      "other_max=%.2f (%zu keys each)\n",
      Bench_Median(rated), Bench_Max(rated), Bench_Median(plain),
      Bench_Max(plain), rated.size());
}

// The WWW page shown with its list of records entries and its first
// record; null until then.
HWND ReadyWwwPage(int records) {
  HWND list = KeywordList();
  HWND page = VisiblePage();
  if (list == nullptr || page == nullptr ||
      GetDlgItem(page, kSections[0].field) == nullptr ||
      SendMessageA(list, CB_GETCOUNT, 0, 0) != records)
    return nullptr;
  return TextOf(GetDlgItem(page, kSections[0].field)) ==
                 "https://example.org/site 00000"
             ? page
             : nullptr;
}

// Logs in as Bench, timed from the click on OK in the prompt until the WWW
// page is shown with its list filled; -1 when it did not come.
double TimedLogin(Program &p, int records) {
  HWND prompt = WaitDialog("Account Password", p.pi.dwProcessId);
  if (prompt == nullptr) return -1;
  SetText(GetDlgItem(prompt, IDC_PASSWORD_TEXT), "bench");
  const double start = Bench_NowMs();
  Click(prompt, IDOK);
  HWND page = nullptr;
  return TimeUntil(
      start, [&] { return IsWindow(prompt) ? nullptr : ReadyWwwPage(records); },
      &page);
}

void Case_Bench() {
  const int records = Bench_Records();
  std::vector<double> logins;
  Program p;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      Command(IDM_EXIT);
      CHECK(WaitExit(p) == 0);
    }
    p = Start();
    const double t = TimedLogin(p, records);
    CHECK(t >= 0);
    if (t >= 0) logins.push_back(t);
  }
  std::printf("login_ms records=%d median=%.1f max=%.1f (%zu logins)\n",
              records, Bench_Median(logins), Bench_Max(logins), logins.size());
  CHECK(WaitTitle("Quorvane User: Bench"));
  HWND main = MainWindow();
  SIZE_T loginPrivate = 0;
  SIZE_T loginPeak = PeakWorkingSet(p.pi.hProcess, &loginPrivate);
  std::printf("memory_after_login_mb records=%d peak=%.1f private=%.1f\n",
              records, loginPeak / 1048576.0, loginPrivate / 1048576.0);

  // Between the two sections of records records each, both ways.
  std::vector<double> switches;
  HWND page = nullptr;
  char want[64];
  for (int i = 0; i < 5; ++i) {
    switches.push_back(
        TimeSend(main, WM_COMMAND, MAKEWPARAM(IDM_NAV_WWW, 0), 0));
    CHECK(ReadyWwwPage(records) != nullptr);
    switches.push_back(
        TimeSend(main, WM_COMMAND, MAKEWPARAM(IDM_NAV_MAIL, 0), 0));
    page = VisiblePage();
    CHECK(page != nullptr && GetDlgItem(page, 1033) != nullptr);
    CHECK(SendMessageA(KeywordList(), CB_GETCOUNT, 0, 0) == records);
    if (page != nullptr)
      CHECK_EQ_STR(TextOf(GetDlgItem(page, 1033)), "Provider of 00000");
  }
  std::printf("switch_ms records=%d median=%.1f max=%.1f (%zu switches)\n",
              records, Bench_Median(switches), Bench_Max(switches),
              switches.size());

  std::vector<double> choices;
  HWND list = KeywordList();
  for (int i = 1; i <= 20 && page != nullptr; ++i) {
    const int index = static_cast<int>((i * 4999LL) % records);
    SendMessageA(list, CB_SETCURSEL, index, 0);
    choices.push_back(TimeSend(main, WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
                               reinterpret_cast<LPARAM>(list)));
    std::snprintf(want, sizeof want, "Provider of %05d", index);
    CHECK_EQ_STR(TextOf(GetDlgItem(page, 1033)), want);
  }
  std::printf("keyword_ms records=%d median=%.2f max=%.2f (%zu choices)\n",
              records, Bench_Median(choices), Bench_Max(choices),
              choices.size());

  // A changed page saved (assigned and flushed to the disk) as the next
  // keyword is chosen, which then shows its record.
  std::vector<double> saves;
  for (int i = 1; i <= 20 && page != nullptr; ++i) {
    SendMessageA(main, WM_COMMAND, MAKEWPARAM(IDM_EDIT_RECORD, 0), 0);
    char text[64];
    std::snprintf(text, sizeof text, "Saved provider %d", i);
    SendMessageA(GetDlgItem(page, 1033), WM_SETTEXT, 0,
                 reinterpret_cast<LPARAM>(text));
    SendMessageA(list, CB_SETCURSEL, static_cast<int>((i * 3331LL) % records),
                 0);
    saves.push_back(TimeSend(main, WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(list)));
  }
  std::printf(
      "save_ms records=%d median=%.2f max=%.2f (%zu changed pages saved, "
      "flushed, next record shown)\n",
      records, Bench_Median(saves), Bench_Max(saves), saves.size());

  if (page != nullptr) BenchTyping(main, page);

  SIZE_T privateBytes = 0;
  SIZE_T peak = PeakWorkingSet(p.pi.hProcess, &privateBytes);
  std::printf("memory_mb records=%d peak=%.1f private=%.1f\n", records,
              peak / 1048576.0, privateBytes / 1048576.0);
  Command(IDM_EXIT);
  CHECK(WaitExit(p) == 0);
}

// ---- a damaged registry at start-up ----
//
// Each case runs in a folder of its own below the app folder (so the cases
// above keep theirs), with a registry of two accounts written by the core
// (tests/e2e/e2e_registry_fixture), one of whose files the case then damages
// before it starts the program. The program must tell the person which file
// it could not use and that it left it as it is, must not replace it, must
// not crash, and must end with exit code 0 when the person closes it; the
// damaged file must afterwards be byte for byte what it was.

// How a registry file is damaged.
enum Damage {
  DAMAGE_TRUNCATED,  // cut inside its header
  DAMAGE_GARBAGE,    // overwritten with bytes that are no table
  DAMAGE_EMPTY,      // zero length
  DAMAGE_READONLY,   // intact, with the read-only attribute
  DAMAGE_HELD_OPEN   // intact, held open by this process without sharing
};

// Set when a case cannot be set up on this machine: it then checks nothing
// more and says so.
bool Skipped = false;
// A file made immutable by the case, to be made writable again at its end.
std::string ImmutablePath;

// A fresh folder below the app folder holding a copy of the program and
// the two-account registry; it becomes the folder the program is started
// in. Empty when it could not be made.
std::string RegistryFolder(const std::string &caseName) {
  return E2e_PrepareCaseFolder(E2e_AppDir, "registry-" + caseName);
}

// Damages the file; a file held open is returned as the handle to close
// once the program has ended (INVALID_HANDLE_VALUE otherwise).
HANDLE ApplyDamage(const std::string &path, Damage damage) {
  bool exists = false;
  std::string bytes = ReadBytes(path, &exists);
  CHECK(exists && bytes.size() > 64);
  switch (damage) {
    case DAMAGE_TRUNCATED:
      CHECK(WriteBytes(path, bytes.substr(0, 40)));
      break;
    case DAMAGE_GARBAGE: {
      std::string garbage(3000, '\0');
      unsigned seed = 12345;
      for (char &c : garbage) {
        seed = seed * 1103515245u + 12345u;
        c = static_cast<char>(seed >> 16);
      }
      garbage[0] = 'Q';  // not a table's version byte
      CHECK(WriteBytes(path, garbage));
      break;
    }
    case DAMAGE_EMPTY:
      CHECK(WriteBytes(path, ""));
      break;
    case DAMAGE_READONLY:
      CHECK(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY));
      if (!CanWrite(path)) break;
      // Wine keeps the attribute as the Unix mode, which does not stop
      // root: the file is made immutable as well, as Windows would treat a
      // read-only file for everyone.
      if (SetImmutable(path, true)) {
        ImmutablePath = path;
      } else {
        std::printf(
            "  SKIPPED: the file cannot be made read-only for this user "
            "(chattr +i is not permitted here)\n");
        Skipped = true;
      }
      break;
    case DAMAGE_HELD_OPEN: {
      HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      CHECK(held != INVALID_HANDLE_VALUE);
      return held;
    }
  }
  return INVALID_HANDLE_VALUE;
}

// The bytes of the file as the program will find it: damaged by damage
// (when held is given; *held then receives the handle of a file held open)
// or left as it is (held null).
std::string BytesAfterDamage(const std::string &path, HANDLE *held,
                             Damage damage = DAMAGE_EMPTY) {
  bool exists = false;
  std::string bytes = ReadBytes(path, &exists);
  CHECK(exists);
  if (held == nullptr) return bytes;
  *held = ApplyDamage(path, damage);
  // A file held open cannot be read again until it is released; its
  // damage changes no byte.
  if (damage == DAMAGE_HELD_OPEN) return bytes;
  bytes = ReadBytes(path, &exists);
  CHECK(exists);
  return bytes;
}

// Ends the damage that outlives the program: a file held open is closed,
// a read-only one made writable again.
void Release(HANDLE held) {
  if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
  if (!ImmutablePath.empty()) {
    CHECK(SetImmutable(ImmutablePath, false));
    SetFileAttributesA(ImmutablePath.c_str(), FILE_ATTRIBUTE_NORMAL);
    ImmutablePath.clear();
  }
}

bool Running(Program &p) {
  return p.started && WaitForSingleObject(p.pi.hProcess, 0) == WAIT_TIMEOUT;
}

bool Contains(const std::string &text, const std::string &part) {
  return text.find(part) != std::string::npos;
}

// The file is what it was before the program started.
void CheckUnchanged(const std::string &path, const std::string &before) {
  bool exists = false;
  std::string after = ReadBytes(path, &exists);
  CHECK(exists);
  CHECK(after == before);
  if (after != before)
    std::printf("  %s: %zu bytes before, %zu after\n", path.c_str(),
                before.size(), after.size());
}

// The File menu's New Account for "Carol"; the New User Account dialog,
// filled and confirmed, or null when it did not come.
HWND AskNewAccountCarol(DWORD pid) {
  Command(IDM_NEW_ACCOUNT);
  HWND dialog = WaitDialog("New User Account", pid);
  CHECK(dialog != nullptr);
  if (dialog != nullptr) FillNewAccount(dialog, "Carol", "carol's secret");
  return dialog;
}

// The program still runs; Exit ends it with code 0; then the damage that
// outlived it ends.
void ExitAndRelease(Program &p, HANDLE held) {
  CHECK(Running(p));
  Command(IDM_EXIT);
  CHECK(WaitExit(p) == 0);
  Release(held);
}

// The message the program shows about a registry file it left alone: a
// write-protected one is called so, any other "could not be opened".
void CheckLeftAloneMessage(const std::string &text, const char *file,
                           Damage damage) {
  std::printf("  message: %s\n", text.c_str());
  CHECK(Contains(text, file));
  CHECK(Contains(text, "left as it is"));
  const std::string cause = damage == DAMAGE_READONLY
                                ? " is write-protected. "
                                : " could not be opened. ";
  CHECK(Contains(text, std::string(file) + cause));
}

// Accounts.dbf damaged: the program says so, opens no account and offers
// no new one in its place; the account dialogs find no registry (none is
// opened, none created); Exit ends it with code 0; neither registry file
// has changed.
void Case_AccountsDamaged(const char *caseName, Damage damage) {
  std::string folder = RegistryFolder(caseName);
  CHECK(!folder.empty());
  if (folder.empty()) return;
  const std::string accounts = folder + "Accounts.dbf";
  const std::string master = folder + "Master.dbf";
  const std::string masterBefore = BytesAfterDamage(master, nullptr);
  HANDLE held = INVALID_HANDLE_VALUE;
  const std::string accountsBefore = BytesAfterDamage(accounts, &held, damage);
  if (Skipped) return;

  Program p = Start();
  DWORD pid = p.pi.dwProcessId;
  if (WaitDialog("Account File Error", pid) != nullptr)
    Screenshot(std::string("40-") + caseName + "-message");
  CheckLeftAloneMessage(AnswerMessage("Account File Error", pid),
                        "Accounts.dbf", damage);
  // No account open, no password asked, no first run offered.
  CHECK(WaitTitle("Quorvane.exe"));
  Sleep(500);
  CHECK(Running(p));
  CHECK(FindDialog("Account Password", pid) == nullptr);
  CHECK(FindDialog("New User Account", pid) == nullptr);
  CHECK(VisiblePage() == nullptr ||
        IsReadOnly(GetDlgItem(VisiblePage(), kSections[0].field)));
  Screenshot(std::string("41-") + caseName);
  // The account commands find no registry to work on.
  Command(IDM_OPEN_ACCOUNT);
  CHECK_EQ_STR(AnswerMessage("Error", pid), "The Account File is corrupt!");
  CHECK(Running(p));
  // Nor is a new account made in its place.
  HWND dialog = AskNewAccountCarol(pid);
  if (dialog != nullptr) {
    CHECK_EQ_STR(AnswerMessage("Error", pid), "The Account File is corrupt!");
    CHECK(WaitGone(dialog));
  }
  CHECK(WaitTitle("Quorvane.exe"));
  ExitAndRelease(p, held);

  CheckUnchanged(accounts, accountsBefore);
  CheckUnchanged(master, masterBefore);
  CHECK(!Exists(folder + "3"));
}

// Master.dbf damaged while Accounts.dbf is sound: the start-up asks for
// account 1 (the default cannot be read, and 1 is the fallback), which
// opens; a new account is refused with a message naming Master.dbf, so no
// id is handed out that Master.dbf does not record; at Exit the account
// list's backup says that it could not be made of the damaged file (one
// that is only write-protected copies); Exit ends it with code 0;
// Master.dbf has not changed, and Accounts.dbf still holds the two
// accounts (tests/e2e/check_tables.py reads it).
void Case_MasterDamaged(const char *caseName, Damage damage) {
  std::string folder = RegistryFolder(caseName);
  CHECK(!folder.empty());
  if (folder.empty()) return;
  const std::string master = folder + "Master.dbf";
  HANDLE held = INVALID_HANDLE_VALUE;
  const std::string masterBefore = BytesAfterDamage(master, &held, damage);
  if (Skipped) return;

  Program p = Start();
  DWORD pid = p.pi.dwProcessId;
  CHECK(Login(p, "open sesame"));
  CHECK(WaitTitle("Quorvane User: Alice"));
  HWND dialog = AskNewAccountCarol(pid);
  if (dialog != nullptr) {
    CheckLeftAloneMessage(AnswerMessage("Account File Error", pid),
                          "Master.dbf", damage);
    // The dialog stays for the person to cancel.
    CHECK(IsWindow(dialog) && IsWindowVisible(dialog));
    Click(dialog, IDCANCEL);
    CHECK(WaitGone(dialog));
  }
  CHECK(WaitTitle("Quorvane User: Alice"));
  CHECK(Running(p));
  Command(IDM_EXIT);
  if (damage != DAMAGE_READONLY) {
    const std::string told = AnswerMessage("Backup", pid);
    std::printf("  at Exit: %s\n", told.c_str());
    CHECK(Contains(told,
                   "The backup of the account list could not be written: "));
    CHECK(Contains(told, "MASTER.DBF"));
  }
  CHECK(WaitExit(p) == 0);
  Release(held);

  CheckUnchanged(master, masterBefore);
  CHECK(!Exists(folder + "3"));
}

// A registry file cut inside its last record, as a crash while a record
// was appended leaves it: the engine opens it with the whole records only,
// so the start-up logs in as usual (account 1 is whole), and a new account
// receives id 3: above both LAST_ID (2, or nothing when Master.dbf lost its
// record) and every ACCT_ID, so no folder of an existing account is reused.
// tests/e2e/check_tables.py then reads the registry.
void Case_CutRecord(const char *caseName, const char *file,
                    bool removeMaster = false) {
  std::string folder = RegistryFolder(caseName);
  CHECK(!folder.empty());
  if (folder.empty()) return;
  const std::string path = folder + file;
  bool exists = false;
  std::string bytes = ReadBytes(path, &exists);
  CHECK(exists && bytes.size() >= 32);
  if (!exists || bytes.size() < 32) return;
  const unsigned char *h =
      reinterpret_cast<const unsigned char *>(bytes.data());
  const size_t headerLength = h[8] | (h[9] << 8);
  const size_t recordLength = h[10] | (h[11] << 8);
  const size_t count = h[4] | (h[5] << 8) | (h[6] << 16) | (h[7] << 24);
  CHECK(count >= 1);
  const size_t cut =
      headerLength + (count - 1) * recordLength + recordLength / 2;
  CHECK(cut < bytes.size());
  CHECK(WriteBytes(path, bytes.substr(0, cut)));
  if (removeMaster) CHECK(DeleteFileA((folder + "Master.dbf").c_str()));

  Program p = Start();
  DWORD pid = p.pi.dwProcessId;
  CHECK(Login(p, "open sesame"));
  CHECK(WaitTitle("Quorvane User: Alice"));
  HWND dialog = AskNewAccountCarol(pid);
  if (dialog != nullptr) {
    CHECK(WaitGone(dialog));
    CHECK(FindDialog("Account File Error", pid) == nullptr);
  }
  CHECK(Running(p));
  Command(IDM_EXIT);
  CHECK(WaitExit(p) == 0);
  CHECK(Exists(folder + "3"));
}

// The registry cases: which checks run on which file and how it is
// damaged.
enum RegistryKind { ACCOUNTS_DAMAGED, MASTER_DAMAGED, CUT_RECORD };
struct RegistryCase {
  const char *name;
  RegistryKind kind;
  Damage damage;              // the damaged cases
  const char *file;           // the cut cases: the file cut
  bool removeMaster = false;  // the cut cases: Master.dbf removed as well
};
const RegistryCase kRegistryCases[] = {
    {"accounts-truncated", ACCOUNTS_DAMAGED, DAMAGE_TRUNCATED, nullptr},
    {"accounts-garbage", ACCOUNTS_DAMAGED, DAMAGE_GARBAGE, nullptr},
    {"accounts-empty", ACCOUNTS_DAMAGED, DAMAGE_EMPTY, nullptr},
    {"accounts-readonly", ACCOUNTS_DAMAGED, DAMAGE_READONLY, nullptr},
    {"accounts-held-open", ACCOUNTS_DAMAGED, DAMAGE_HELD_OPEN, nullptr},
    {"master-truncated", MASTER_DAMAGED, DAMAGE_TRUNCATED, nullptr},
    {"master-garbage", MASTER_DAMAGED, DAMAGE_GARBAGE, nullptr},
    {"master-empty", MASTER_DAMAGED, DAMAGE_EMPTY, nullptr},
    {"master-readonly", MASTER_DAMAGED, DAMAGE_READONLY, nullptr},
    {"master-held-open", MASTER_DAMAGED, DAMAGE_HELD_OPEN, nullptr},
    {"accounts-cut-record", CUT_RECORD, DAMAGE_EMPTY, "Accounts.dbf"},
    {"master-cut-record", CUT_RECORD, DAMAGE_EMPTY, "Master.dbf"},
    // Both at once: Accounts.dbf has lost Bob's record and Master.dbf is
    // gone, so nothing in the registry recalls id 2; his folder still does,
    // and the new account must not receive it (its tables would replace
    // his).
    {"accounts-cut-record-no-master", CUT_RECORD, DAMAGE_EMPTY, "Accounts.dbf",
     true},
};

// The registry case main has chosen.
const RegistryCase *Chosen = nullptr;

void Case_Registry() {
  switch (Chosen->kind) {
    case ACCOUNTS_DAMAGED:
      Case_AccountsDamaged(Chosen->name, Chosen->damage);
      break;
    case MASTER_DAMAGED:
      Case_MasterDamaged(Chosen->name, Chosen->damage);
      break;
    case CUT_RECORD:
      Case_CutRecord(Chosen->name, Chosen->file, Chosen->removeMaster);
      break;
  }
}

}  // namespace

int main(int argc, char **argv) {
  if (argc != 4) {
    std::printf("usage: e2e_driver CASE APPDIR SHOTDIR\n");
    return 2;
  }
  std::string name = argv[1];
  E2e_AppDir = argv[2];
  if (E2e_AppDir.back() != '\\') E2e_AppDir += '\\';
  E2e_ShotDir = argv[3];
  struct {
    const char *name;
    void (*run)();
  } cases[] = {{"first-start", Case_FirstStart},
               {"restart-login", Case_RestartLogin},
               {"second-copy", Case_SecondCopy},
               {"close-box-edit", Case_CloseBoxEdit},
               {"bench-fill", Case_BenchFill},
               {"bench", Case_Bench},
               {"bench-startup", Case_BenchStartup}};
  for (const auto &c : cases)
    if (name == c.name) return E2e_RunCase(c.name, c.run);
  int other = AccountsE2e_Run(name, E2e_AppDir, E2e_ShotDir);
  if (other >= 0) return other;
  other = IndexRepairE2e_Run(name, E2e_AppDir, E2e_ShotDir);
  if (other >= 0) return other;
  other = KeeperE2e_Run(name, E2e_AppDir, E2e_ShotDir);
  if (other >= 0) return other;
  other = SectionsE2e_Run(name, E2e_AppDir, E2e_ShotDir);
  if (other >= 0) return other;
  other = MoveInE2e_Run(name, E2e_AppDir, E2e_ShotDir);
  if (other >= 0) return other;
  for (const RegistryCase &c : kRegistryCases) {
    if (name != c.name) continue;
    Chosen = &c;
    return E2e_RunCase(c.name, Case_Registry);
  }
  std::printf("no case %s\n", name.c_str());
  return 2;
}
