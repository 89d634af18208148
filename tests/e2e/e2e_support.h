// What every end-to-end case of e2e_driver.exe uses: the check macros, the
// app and screenshot folders, and the helpers that start Quorvane.exe and
// work its windows from this other process through window messages only.
#ifndef QUORVANE_TESTS_E2E_E2E_SUPPORT_H
#define QUORVANE_TESTS_E2E_E2E_SUPPORT_H

#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// The failed checks of the case running in this process.
extern int E2e_Failures;
extern std::string E2e_AppDir;   // Windows path, ends with a backslash
extern std::string E2e_ShotDir;  // Unix path

#define CHECK(cond)                                           \
  do {                                                        \
    if (!(cond)) {                                            \
      std::printf("  FAILED line %d: %s\n", __LINE__, #cond); \
      ++E2e_Failures;                                         \
    }                                                         \
  } while (0)
#define CHECK_EQ_STR(a, b)                                             \
  do {                                                                 \
    std::string va = (a), vb = (b);                                    \
    if (va != vb) {                                                    \
      std::printf("  FAILED line %d: %s is \"%s\", expected \"%s\"\n", \
                  __LINE__, #a, va.c_str(), vb.c_str());               \
      ++E2e_Failures;                                                  \
    }                                                                  \
  } while (0)

// Runs the case under name with the start and end lines; 0 when it passed.
int E2e_RunCase(const char *name, void (*run)());

// The limits are long: a loaded machine may take many seconds to start Wine
// and the program; a wait that succeeds returns at once.
bool WaitFor(const std::function<bool()> &done, int timeoutMs = 30000);
std::string TextOf(HWND window);
void SetText(HWND window, const std::string &text);
std::string ClassOf(HWND window);
HWND MainWindow();
// The visible top-level windows of process pid, in Z order.
std::vector<HWND> VisibleWindowsOf(DWORD pid);
// A visible top-level window of class cls of process pid; null when none.
HWND FindVisibleWindow(const std::string &cls, DWORD pid);
// A visible dialog of process pid under caption; null when there is none.
HWND FindDialog(const std::string &caption, DWORD pid);
HWND WaitDialog(const std::string &caption, DWORD pid, int timeoutMs = 30000);
bool WaitGone(HWND window);
void Click(HWND dialog, int id);
// Answers the message box under caption with button; returns its text.
std::string AnswerMessage(const std::string &caption, DWORD pid,
                          int button = IDOK);
// Posts a menu command to the main window.
void Command(int id);
bool WaitTitle(const std::string &title);
// A picture of the X display in the screenshot folder as name.png.
void Screenshot(const std::string &name);
// Starts a Unix program (Wine gives no process handle to wait on).
bool StartUnixCommand(const std::string &command);

struct Program {
  PROCESS_INFORMATION pi = {};
  bool started = false;
};

// Starts Quorvane.exe in the app folder.
Program Start();
// Waits for the program to end; its exit code, or -1 when it did not end.
long WaitExit(Program &p, int timeoutMs = 15000);
// Logs in at the start-up prompt with password.
bool Login(Program &p, const char *password);
// Unlocks Alice's locked account through "Unlock Quorvane" (Ctrl+L's
// command), which must name her and start empty.
bool Unlock(DWORD pid, const char *password);
// Fills the open New User Account dialog and presses OK.
void FillNewAccount(HWND dialog, const char *name, const char *password);

// Files, through the Win32 calls only.
// The bytes of a file; *exists tells whether it could be read.
std::string ReadBytes(const std::string &path, bool *exists);
bool WriteBytes(const std::string &path, const std::string &bytes);
bool Exists(const std::string &path);
// Whether the file opens for writing.
bool CanWrite(const std::string &path);
// The Unix name of a file, through Wine's own export; empty when unknown.
std::string UnixName(const std::string &path);
// Sets or clears the file's immutable flag with chattr (so that not even
// root may write it) and waits until writing is refused or allowed again;
// false when that is not permitted here.
bool SetImmutable(const std::string &path, bool on);
// Removes a folder (ending with a backslash) and everything below it.
void RemoveTree(const std::string &folder);
// Makes a fresh folder caseName below appDir (ending with a backslash)
// holding a copy of the program and the two-account registry, and makes it
// the folder the program is started in (E2e_AppDir). Returns the folder
// with its trailing backslash, or empty (after saying so) when it could
// not be made.
std::string E2e_PrepareCaseFolder(const std::string &appDir,
                                  const std::string &caseName);

#endif
