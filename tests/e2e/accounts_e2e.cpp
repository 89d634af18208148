// The accounts' end-to-end case, run by e2e_driver.exe: two accounts made,
// options set, one account deleted, a restart, then the last account
// deleted and a new first account set up in its place, all from another
// process through window messages. tests/e2e/accounts_check.py then reads
// the tables with an independent reader.
#include "tests/e2e/accounts_e2e.h"

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "resources/resource.h"

namespace {

int Failures = 0;

#define ACHECK(cond)                                          \
  do {                                                        \
    if (!(cond)) {                                            \
      std::printf("  FAILED line %d: %s\n", __LINE__, #cond); \
      ++Failures;                                             \
    }                                                         \
  } while (0)
#define ACHECK_EQ(a, b)                                                \
  do {                                                                 \
    std::string va = (a), vb = (b);                                    \
    if (va != vb) {                                                    \
      std::printf("  FAILED line %d: %s is \"%s\", expected \"%s\"\n", \
                  __LINE__, #a, va.c_str(), vb.c_str());               \
      ++Failures;                                                      \
    }                                                                  \
  } while (0)

std::string AppDir;   // Windows path, ends with a backslash
std::string ShotDir;  // Unix path
DWORD Pid = 0;

bool WaitFor(const std::function<bool()> &done, int timeoutMs = 10000) {
  DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start > static_cast<DWORD>(timeoutMs)) return false;
    Sleep(20);
  }
  return true;
}

std::string TextOf(HWND window) {
  char text[1024] = {};
  DWORD_PTR got = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text,
                      reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                      &got);
  return text;
}

void SetText(HWND window, const std::string &text) {
  DWORD_PTR got = 0;
  SendMessageTimeoutA(window, WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                      5000, &got);
}

HWND Main() { return FindWindowA("Quorvane.exe", nullptr); }

struct Search {
  std::string caption;
  HWND found;
};

BOOL CALLBACK FindProc(HWND window, LPARAM param) {
  Search *s = reinterpret_cast<Search *>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char cls[32] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (pid == Pid && IsWindowVisible(window) && std::string(cls) == "#32770" &&
      TextOf(window) == s->caption) {
    s->found = window;
    return FALSE;
  }
  return TRUE;
}

HWND WaitDialog(const std::string &caption) {
  Search s = {caption, nullptr};
  WaitFor([&] {
    s.found = nullptr;
    EnumWindows(FindProc, reinterpret_cast<LPARAM>(&s));
    return s.found != nullptr;
  });
  if (s.found == nullptr) std::printf("  no dialog \"%s\"\n", caption.c_str());
  return s.found;
}

bool WaitGone(HWND window) {
  return WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

void Click(HWND dialog, int id) {
  PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

// Answers the message box under caption with button; returns its text.
std::string Answer(const std::string &caption, int button = IDOK) {
  HWND box = WaitDialog(caption);
  if (box == nullptr) return "<no message box>";
  std::string text = TextOf(GetDlgItem(box, 0xFFFF));
  Click(box, button);
  WaitGone(box);
  return text;
}

void Command(int id) { PostMessageA(Main(), WM_COMMAND, MAKEWPARAM(id, 0), 0); }

bool WaitTitle(const std::string &title) {
  bool ok = WaitFor([&] { return TextOf(Main()) == title; });
  if (!ok) std::printf("  title is \"%s\"\n", TextOf(Main()).c_str());
  return ok;
}

// ImageMagick's import on the X display; the picture is awaited as a file
// whose size has stopped changing.
void Screenshot(const std::string &name) {
  Sleep(300);
  std::string target = ShotDir + "/" + name + ".png";
  std::string winTarget = "Z:" + target;
  for (char &c : winTarget)
    if (c == '/') c = '\\';
  DeleteFileA(winTarget.c_str());
  std::string command = "/usr/bin/import -window root " + target;
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &si, &pi)) {
    std::printf("  screenshot %s not taken\n", name.c_str());
    return;
  }
  if (pi.hProcess != nullptr) CloseHandle(pi.hProcess);
  if (pi.hThread != nullptr) CloseHandle(pi.hThread);
  long long last = -1;
  WaitFor(
      [&] {
        WIN32_FILE_ATTRIBUTE_DATA data;
        long long size = -1;
        if (GetFileAttributesExA(winTarget.c_str(), GetFileExInfoStandard,
                                 &data))
          size = data.nFileSizeLow;
        bool stable = size > 0 && size == last;
        last = size;
        if (!stable) Sleep(150);
        return stable;
      },
      15000);
}

struct Program {
  PROCESS_INFORMATION pi = {};
  bool started = false;
};

Program Start() {
  Program p;
  std::string exe = AppDir + "Quorvane.exe";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  p.started = CreateProcessA(exe.c_str(), nullptr, nullptr, nullptr, FALSE, 0,
                             nullptr, AppDir.c_str(), &si, &p.pi) != 0;
  if (!p.started) std::printf("  could not start %s\n", exe.c_str());
  Pid = p.pi.dwProcessId;
  return p;
}

long WaitExit(Program &p, int timeoutMs = 15000) {
  if (!p.started) return -1;
  if (WaitForSingleObject(p.pi.hProcess, timeoutMs) != WAIT_OBJECT_0) {
    std::printf("  the program did not end: ending it\n");
    TerminateProcess(p.pi.hProcess, 99);
    WaitForSingleObject(p.pi.hProcess, 5000);
    return -1;
  }
  DWORD code = 0;
  GetExitCodeProcess(p.pi.hProcess, &code);
  CloseHandle(p.pi.hProcess);
  CloseHandle(p.pi.hThread);
  p.started = false;
  return static_cast<long>(code);
}

bool FillNewAccount(const char *name, const char *password) {
  HWND dialog = WaitDialog("New User Account");
  if (dialog == nullptr) return false;
  SetText(GetDlgItem(dialog, IDC_NEW_USER_NAME), name);
  SetText(GetDlgItem(dialog, IDC_NEW_PASSWORD), password);
  SetText(GetDlgItem(dialog, IDC_NEW_VERIFY), password);
  Click(dialog, IDOK);
  return WaitGone(dialog);
}

void AnswerPrompt(const char *password) {
  HWND prompt = WaitDialog("Account Password");
  ACHECK(prompt != nullptr);
  if (prompt == nullptr) return;
  SetText(GetDlgItem(prompt, IDC_PASSWORD_TEXT), password);
  Click(prompt, IDOK);
  WaitGone(prompt);
}

// The entries of a list box of the other process (read as wide text, which
// Wine carries across processes; the names here are ASCII).
std::vector<std::string> ListOf(HWND dialog, int id) {
  std::vector<std::string> entries;
  HWND list = GetDlgItem(dialog, id);
  LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[128] = {};
    if (SendMessageW(list, LB_GETTEXTLEN, i, 0) >= 127) continue;
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    std::string entry;
    for (const wchar_t *c = text; *c != 0; ++c) entry += static_cast<char>(*c);
    entries.push_back(entry);
  }
  return entries;
}

std::string Joined(const std::vector<std::string> &entries) {
  std::string all;
  for (const std::string &e : entries) all += (all.empty() ? "" : ",") + e;
  return all;
}

// Selects name in the open Delete User Account dialog and confirms its
// deletion with password.
void DeleteAccount(HWND dialog, const char *name, const char *password) {
  HWND list = GetDlgItem(dialog, IDC_DELETE_USERS);
  std::vector<std::string> entries = ListOf(dialog, IDC_DELETE_USERS);
  LRESULT at = LB_ERR;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i] == name) at = static_cast<LRESULT>(i);
  ACHECK(at != LB_ERR);
  SendMessageA(list, LB_SETCURSEL, at, 0);
  Click(dialog, IDC_DELETE_DELETE);
  AnswerPrompt(password);
  ACHECK_EQ(Answer("Delete Account", IDYES),
            "Are you sure you want to delete this account?");
  ACHECK_EQ(Answer("Directory Info"),
            "Account directory successfully deleted.");
}

bool OptionTicked(HWND dialog, int id) {
  return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Case_AccountsDelete() {
  // First start: Alice (account 1), then Bob (2) from the File menu.
  Program p = Start();
  ACHECK(FillNewAccount("Alice", "alice-pw"));
  ACHECK(WaitTitle("Quorvane User: Alice"));
  Command(IDM_NEW_ACCOUNT);
  ACHECK(FillNewAccount("Bob", "bob-pw"));
  ACHECK(WaitTitle("Quorvane User: Alice"));

  // Alice hides tooltips and passwords.
  Command(IDM_OPTIONS);
  HWND options = WaitDialog("Options");
  ACHECK(options != nullptr);
  if (options != nullptr) {
    SendMessageA(GetDlgItem(options, IDC_OPTIONS_HIDE_TIPS), BM_SETCHECK,
                 BST_CHECKED, 0);
    SendMessageA(GetDlgItem(options, IDC_OPTIONS_HIDE_PASSWORDS), BM_SETCHECK,
                 BST_CHECKED, 0);
    Screenshot("accounts-01-options");
    Click(options, IDOK);
    WaitGone(options);
  }

  // Bob is deleted: the open account closes too.
  Command(IDM_DELETE_ACCOUNT);
  HWND dialog = WaitDialog("Delete User Account");
  ACHECK(dialog != nullptr);
  if (dialog != nullptr) {
    ACHECK_EQ(Joined(ListOf(dialog, IDC_DELETE_USERS)), "Alice,Bob");
    Screenshot("accounts-02-delete");
    DeleteAccount(dialog, "Bob", "bob-pw");
    ACHECK(WaitFor(
        [&] { return Joined(ListOf(dialog, IDC_DELETE_USERS)) == "Alice"; }));
    Click(dialog, IDC_DELETE_DONE);
    WaitGone(dialog);
  }
  ACHECK(WaitTitle("Quorvane User: No Account Opened"));
  Command(IDM_EXIT);
  ACHECK(WaitExit(p) == 0);

  // A restart asks for Alice, whose options come back.
  p = Start();
  AnswerPrompt("alice-pw");
  ACHECK(WaitTitle("Quorvane User: Alice"));
  Command(IDM_OPTIONS);
  options = WaitDialog("Options");
  ACHECK(options != nullptr);
  if (options != nullptr) {
    ACHECK(OptionTicked(options, IDC_OPTIONS_HIDE_TIPS));
    ACHECK(OptionTicked(options, IDC_OPTIONS_HIDE_PASSWORDS));
    Click(options, IDCANCEL);
    WaitGone(options);
  }

  // The last account is deleted: a new first account takes its place and
  // opens, with its own options.
  Command(IDM_DELETE_ACCOUNT);
  dialog = WaitDialog("Delete User Account");
  ACHECK(dialog != nullptr);
  if (dialog != nullptr) {
    DeleteAccount(dialog, "Alice", "alice-pw");
    ACHECK_EQ(Answer("Account Info"),
              "There are no existing accounts. You will be prompted to add a "
              "default account.");
    Screenshot("accounts-03-new-first-account");
    ACHECK(FillNewAccount("Carol", "carol-pw"));
    ACHECK(WaitFor(
        [&] { return Joined(ListOf(dialog, IDC_DELETE_USERS)) == "Carol"; }));
    Click(dialog, IDC_DELETE_DONE);
    WaitGone(dialog);
  }
  ACHECK(WaitTitle("Quorvane User: Carol"));
  Command(IDM_OPTIONS);
  options = WaitDialog("Options");
  ACHECK(options != nullptr);
  if (options != nullptr) {
    ACHECK(!OptionTicked(options, IDC_OPTIONS_HIDE_TIPS));
    ACHECK(!OptionTicked(options, IDC_OPTIONS_HIDE_PASSWORDS));
    Click(options, IDCANCEL);
    WaitGone(options);
  }
  Command(IDM_EXIT);
  ACHECK(WaitExit(p) == 0);
}

}  // namespace

int AccountsE2e_Run(const std::string &name, const std::string &appDir,
                    const std::string &shotDir) {
  if (name != "accounts-delete") return -1;
  AppDir = appDir;
  ShotDir = shotDir;
  std::printf("[ RUN  ] %s\n", name.c_str());
  Case_AccountsDelete();
  std::printf("[ %s ] %s\n", Failures == 0 ? " OK " : "FAIL", name.c_str());
  return Failures == 0 ? 0 : 1;
}
