// The helpers shared by the end-to-end cases (tests/e2e/e2e_support.h).
#include "tests/e2e/e2e_support.h"

#include "resources/resource.h"
#include "tests/e2e/e2e_registry_fixture.h"

#include <utility>
#include <vector>

// Works a program running in another process from the outside: windows are found by process id,
// class and caption, driven by sent or posted messages, and polled through WaitFor until the
// expected state shows. A case usually runs E2e_PrepareCaseFolder, Start, Login, then commands and
// checks, and WaitExit last. The shared state is the failure count, which the CHECK macros raise,
// the folder Start launches from, and the folder Screenshot writes to.
int E2e_Failures = 0;
std::string E2e_AppDir;
std::string E2e_ShotDir;

// The verdict comes from E2e_Failures, which is not reset here, so it speaks for one case per
// process and includes failures counted before run().
int E2e_RunCase(const char *name, void (*run)()) {
  std::printf("[ RUN  ] %s\n", name);
  run();
  std::printf("[ %s ] %s\n", E2e_Failures == 0 ? " OK " : "FAIL", name);
  return E2e_Failures == 0 ? 0 : 1;
}

// Tests done() before looking at the clock, so a condition that already holds costs no sleep and
// is tried at least once even with a limit of 0.
bool WaitFor(const std::function<bool()> &done, int timeoutMs) {
  DWORD start = GetTickCount();
  while (!done()) {
    // Unsigned subtraction stays right when the tick count wraps: start 0xFFFFFFF0 and now 0x10
    // give 32 ms.
    if (GetTickCount() - start > static_cast<DWORD>(timeoutMs)) return false;
    Sleep(20);
  }
  return true;
}

// WM_GETTEXT is sent because GetWindowText does not read a control's text in another process. Text
// beyond 5999 characters is cut, and a window that does not answer within 5 seconds yields an
// empty string from the zeroed buffer.
std::string TextOf(HWND window) {
  char text[6000] = {};
  DWORD_PTR got = 0;
  SendMessageTimeoutA(window, WM_GETTEXT, sizeof text,
                      reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000,
                      &got);
  return text;
}

// Sent, not posted, so the text is normally in place before a click posted afterwards is handled.
void SetText(HWND window, const std::string &text) {
  DWORD_PTR got = 0;
  SendMessageTimeoutA(window, WM_SETTEXT, 0,
                      reinterpret_cast<LPARAM>(text.c_str()), SMTO_ABORTIFHUNG,
                      5000, &got);
}

std::string ClassOf(HWND window) {
  char name[64] = {};
  GetClassNameA(window, name, sizeof name);
  return name;
}

// Looks the window up anew by class on each call, without regard to the process; null while there
// is none.
HWND MainWindow() { return FindWindowA("Quorvane.exe", nullptr); }

namespace {

BOOL CALLBACK CollectVisibleProc(HWND window, LPARAM param) {
  std::pair<DWORD, std::vector<HWND>> *c =
      reinterpret_cast<std::pair<DWORD, std::vector<HWND>> *>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  // The pair carries the wanted process id in and the matches out; returning TRUE below keeps the
  // enumeration going past a match.
  if (pid == c->first && IsWindowVisible(window)) c->second.push_back(window);
  return TRUE;
}

// The size of a file, -1 when there is none.
long long FileSize(const std::string &path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data))
    return -1;
  // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
  // High 1 and low 0 give 4294967296.
  return (static_cast<long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

}  // namespace

std::vector<HWND> VisibleWindowsOf(DWORD pid) {
  std::pair<DWORD, std::vector<HWND>> c(pid, {});
  EnumWindows(CollectVisibleProc, reinterpret_cast<LPARAM>(&c));
  return c.second;
}

HWND FindVisibleWindow(const std::string &cls, DWORD pid) {
  for (HWND window : VisibleWindowsOf(pid))
    if (ClassOf(window) == cls) return window;
  return nullptr;
}

HWND FindDialog(const std::string &caption, DWORD pid) {
  // "#32770" is the system's dialog class, which message boxes have too. Testing it first means
  // only dialogs are asked for their text.
  for (HWND window : VisibleWindowsOf(pid))
    if (ClassOf(window) == "#32770" && TextOf(window) == caption) return window;
  return nullptr;
}

HWND WaitDialog(const std::string &caption, DWORD pid, int timeoutMs) {
  HWND found = nullptr;
  WaitFor([&] { return (found = FindDialog(caption, pid)) != nullptr; },
          timeoutMs);
  if (found == nullptr) std::printf("  no dialog \"%s\"\n", caption.c_str());
  return found;
}

bool WaitGone(HWND window) {
  // A dialog that is merely hidden counts as gone, just like a destroyed one.
  return WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

void Click(HWND dialog, int id) {
  // Posted, because a sent click would not return until its handler did, and a handler that opens
  // a modal dialog would hold this process up.
  PostMessageA(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

std::string AnswerMessage(const std::string &caption, DWORD pid, int button) {
  HWND box = WaitDialog(caption, pid);
  if (box == nullptr) return "<no message box>";
  // The text of a message box sits in a static control with id 0xFFFF. It must be read before the
  // click, which destroys the box.
  std::string text = TextOf(GetDlgItem(box, 0xFFFF));
  Click(box, button);
  WaitGone(box);
  return text;
}

void Command(int id) {
  PostMessageA(MainWindow(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

bool WaitTitle(const std::string &title) {
  bool ok = WaitFor([&] { return TextOf(MainWindow()) == title; });
  if (!ok) std::printf("  title is \"%s\"\n", TextOf(MainWindow()).c_str());
  return ok;
}

bool StartUnixCommand(const std::string &command) {
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  // CreateProcess takes a writable command line, so the string is copied into a buffer with its
  // own terminator.
  std::vector<char> line(command.begin(), command.end());
  line.push_back('\0');
  if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &si, &pi))
    return false;
  // Under Wine a started Unix program may come without handles, hence the null tests. True means
  // only that it was launched, not that it succeeded.
  if (pi.hProcess != nullptr) CloseHandle(pi.hProcess);
  if (pi.hThread != nullptr) CloseHandle(pi.hThread);
  return true;
}

// Runs import on the X display; the picture is awaited as a file whose size
// has stopped changing.
void Screenshot(const std::string &name) {
  Sleep(300);  // let the window paint
  std::string target = E2e_ShotDir + "/" + name + ".png";
  // Wine shows the Unix root as drive Z:, so /shots/a.png becomes Z:\shots\a.png for the Win32
  // calls, while import gets the Unix path.
  std::string winTarget = "Z:" + target;
  for (char &c : winTarget)
    if (c == '/') c = '\\';
  // An older picture of that name would have a steady size at once and pass for the new one.
  DeleteFileA(winTarget.c_str());
  if (!StartUnixCommand("/usr/bin/import -window root " + target)) {
    std::printf("  screenshot %s not taken (error %lu)\n", name.c_str(),
                GetLastError());
    return;
  }
  long long last = -1;
  bool done = WaitFor(
      [&] {
        long long size = FileSize(winTarget);
        // Two equal readings above zero are needed: sizes -1, 4096, 9000, 9000 end the wait at the
        // fourth. The test for above zero keeps a missing file (-1) from matching the initial
        // last.
        bool stable = size > 0 && size == last;
        last = size;
        if (!stable) Sleep(150);
        return stable;
      },
      15000);
  if (!done) std::printf("  screenshot %s did not appear\n", name.c_str());
}

Program Start() {
  Program p;
  std::string exe = E2e_AppDir + "Quorvane.exe";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  p.started = CreateProcessA(exe.c_str(), nullptr, nullptr, nullptr, FALSE, 0,
                             nullptr, E2e_AppDir.c_str(), &si, &p.pi) != 0;
  if (!p.started) std::printf("  could not start %s\n", exe.c_str());
  return p;
}

long WaitExit(Program &p, int timeoutMs) {
  if (!p.started) return -1;
  if (WaitForSingleObject(p.pi.hProcess, timeoutMs) != WAIT_OBJECT_0) {
    std::printf("  the program did not end: ending it\n");
    // The 99 is only the exit code given to the killed process; the caller gets -1.
    TerminateProcess(p.pi.hProcess, 99);
    WaitForSingleObject(p.pi.hProcess, 5000);
    return -1;
  }
  DWORD code = 0;
  GetExitCodeProcess(p.pi.hProcess, &code);
  CloseHandle(p.pi.hProcess);
  CloseHandle(p.pi.hThread);
  // The handles are closed now, so a second call returns -1 at the top instead of using them
  // again.
  p.started = false;
  return static_cast<long>(code);
}

bool Login(Program &p, const char *password) {
  HWND prompt = WaitDialog("Account Password", p.pi.dwProcessId);
  if (prompt == nullptr) return false;
  SetText(GetDlgItem(prompt, IDC_PASSWORD_TEXT), password);
  Click(prompt, IDOK);
  // True says only that the prompt went away; the cases check the main window's title afterwards.
  return WaitGone(prompt);
}

void FillNewAccount(HWND dialog, const char *name, const char *password) {
  SetText(GetDlgItem(dialog, IDC_NEW_USER_NAME), name);
  SetText(GetDlgItem(dialog, IDC_NEW_PASSWORD), password);
  SetText(GetDlgItem(dialog, IDC_NEW_VERIFY), password);
  Click(dialog, IDOK);
}

// The bytes of a file; *exists tells whether it could be read.
std::string ReadBytes(const std::string &path, bool *exists) {
  std::string bytes;
  *exists = false;
  // Sharing both reading and writing lets the file be read while another process has it open for
  // writing.
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return bytes;
  char chunk[4096];
  DWORD got = 0;
  while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0)
    bytes.append(chunk, got);
  CloseHandle(h);
  *exists = true;
  return bytes;
}

bool WriteBytes(const std::string &path, const std::string &bytes) {
  HANDLE h = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  // CREATE_ALWAYS has already cut the file to zero length, so empty content needs no write. A
  // short write counts as failure.
  bool ok = bytes.empty() ||
            (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put,
                       nullptr) &&
             put == bytes.size());
  CloseHandle(h);
  return ok;
}

bool Exists(const std::string &path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool CanWrite(const std::string &path) {
  // OPEN_EXISTING neither creates nor truncates, so the probe leaves the file's content alone; a
  // missing file gives false.
  HANDLE w = CreateFileA(path.c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (w == INVALID_HANDLE_VALUE) return false;
  CloseHandle(w);
  return true;
}

// The Unix name of a file, through Wine's own export; empty when unknown.
std::string UnixName(const std::string &path) {
  typedef char *(CDECL * ToUnix)(const WCHAR *);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  ToUnix toUnix = kernel != nullptr
                      ? reinterpret_cast<ToUnix>(reinterpret_cast<void *>(
                            GetProcAddress(kernel, "wine_get_unix_file_name")))
                      : nullptr;
  if (toUnix == nullptr) return "";
  WCHAR wide[MAX_PATH] = {};
  if (MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH) == 0)
    return "";
  char *name = toUnix(wide);
  if (name == nullptr) return "";
  std::string result = name;
  // The name was allocated on the process heap by Wine and is ours to free, after it has been
  // copied.
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

// Sets or clears the file's immutable flag with chattr (so that not even
// root may write it) and waits until writing is refused or allowed again
// (up to half a minute: on a loaded machine Wine starts the command late).
// Wine starts a Unix program without a process handle to wait on.
bool SetImmutable(const std::string &path, bool on) {
  std::string unixName = UnixName(path);
  if (unixName.empty()) return false;
  std::string command = std::string("/usr/bin/chattr ") + (on ? "+i" : "-i") +
                        " \"" + unixName + "\"";
  if (!StartUnixCommand(command)) return false;
  // With on set this waits until CanWrite is false, with on clear until it is true.
  return WaitFor([&] { return CanWrite(path) != on; }, 30000);
}

// Removes a folder and everything below it (read-only files too).
void RemoveTree(const std::string &folder) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      // Following ".." would carry the removal up into the parent folder.
      if (name == "." || name == "..") continue;
      std::string path = folder + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path + "\\");
      } else {
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        // chattr is tried only after a plain delete fails, as for a file an interrupted run left
        // immutable.
        if (!DeleteFileA(path.c_str()) && SetImmutable(path, false))
          DeleteFileA(path.c_str());
      }
    } while (FindNextFileA(search, &found));
    // Closed before the folder is removed, since an open search can keep the folder in use.
    FindClose(search);
  }
  RemoveDirectoryA(folder.c_str());
}

std::string E2e_PrepareCaseFolder(const std::string &appDir,
                                  const std::string &caseName) {
  const std::string folder = appDir + caseName + "\\";
  RemoveTree(folder);
  // CreateDirectory fails on an existing folder, so leftovers RemoveTree could not delete stop the
  // preparation here.
  if (!CreateDirectoryA(folder.c_str(), nullptr) ||
      !CopyFileA((appDir + "Quorvane.exe").c_str(),
                 (folder + "Quorvane.exe").c_str(), FALSE) ||
      !Fixture_WriteRegistry(folder.c_str())) {
    std::printf("  could not prepare %s\n", folder.c_str());
    return "";
  }
  // Set last and only on success. appDir may refer to E2e_AppDir itself, as in the index case, and
  // would change with it.
  E2e_AppDir = folder;
  return folder;
}

bool Unlock(DWORD pid, const char *password) {
  // The caller has locked the account already; the same command sent again brings up the unlock
  // prompt.
  Command(IDM_LOCK);
  HWND prompt = WaitDialog("Unlock Quorvane", pid);
  if (prompt == nullptr) return false;
  // A mismatch in these two checks raises E2e_Failures but does not stop the unlocking or change
  // the returned value.
  CHECK_EQ_STR(TextOf(GetDlgItem(prompt, IDC_UNLOCK_PROMPT)),
               "Enter the password of Alice to unlock.");
  CHECK_EQ_STR(TextOf(GetDlgItem(prompt, IDC_UNLOCK_PASSWORD)), "");
  SetText(GetDlgItem(prompt, IDC_UNLOCK_PASSWORD), password);
  Click(prompt, IDOK);
  return WaitGone(prompt);
}
