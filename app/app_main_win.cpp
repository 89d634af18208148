// The entry point, the start-up sequence and the shut-down sequence.
#include "app/app_main_win.h"
#include "app/app_shutdown_win.h"

#include "accounts/account_lock_win.h"
#include "accounts/registry.h"
#include "accounts/session_win.h"
#include "app/keeper_win.h"
#include "app/main_children_win.h"
#include "app/main_window_win.h"
#include "app/tray_win.h"
#include "base/app_paths.h"
#include "base/app_state.h"
#include "base/app_fatal.h"
#include "base/app_windows_win.h"
#include "base/trace_win.h"
#include "base/ui_seam.h"
#include "extras/strength_status_win.h"
#include "resources/resource.h"
#include "sections/page_windows_win.h"

#include <commctrl.h>

#include <cstring>

namespace {

const char kMutexName[] = "Quorvane.exe";

}  // namespace

bool App_CreateMainWindow(HINSTANCE hInstance) {
  AppInstance = hInstance;
  Main_RegisterClass(hInstance);
  if (Main_CreateWindow(hInstance) == nullptr) return false;
  Accelerators =
      LoadAcceleratorsA(hInstance, MAKEINTRESOURCEA(IDR_MAIN_ACCELERATORS));
  if (Accelerators == nullptr)
    Ui_MessageBox("Shortcut keys won't be available.", "Accelerator Load Error",
                  MB_OK);
  UpdateWindow(MainWindow);
  return true;
}

namespace {
bool App_RouteMessage(MSG *msg) {
  if (Accelerators != nullptr &&
      TranslateAcceleratorA(MainWindow, Accelerators, msg))
    return true;
  if (Main_KeywordListKey(msg)) return true;
  if (Page_IsDialogMessage(msg)) return true;
  TranslateMessage(msg);
  DispatchMessageA(msg);
  return false;
}
}  // namespace

bool App_HandleMessage(MSG *msg) {
  bool taken = App_RouteMessage(msg);
  // Only this loop runs a lock that fell due, so that none runs inside a
  // modal dialog or message box.
  Lock_RunIfDue();
  return taken;
}

int App_RunMessageLoop() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) App_HandleMessage(&msg);
  return static_cast<int>(msg.wParam);
}

int App_Main(HINSTANCE hInstance, HINSTANCE, LPSTR, int) {
  Trace_Mark("main");
  SetLastError(0);
  InstanceMutex = CreateMutexA(nullptr, TRUE, kMutexName);
  if (GetLastError() != 0 || InstanceMutex == nullptr) return 0;
  if (!App_CreateMainWindow(hInstance)) {
    CloseHandle(InstanceMutex);
    InstanceMutex = INVALID_HANDLE_VALUE;
    return 0;
  }
  App_Startup();
  const int result = App_RunMessageLoop();
  App_ReleaseEngine();
  return result;
}

void App_StartEngine() {
  code4init(&Engine);
  Engine.errOpen = 0;
  Engine.safety = 0;
}

void App_StartupWindows() {
  Session_Begin();
  InitCommonControls();
  std::memset(&Engine, 0, sizeof Engine);
  AccountsTable = nullptr;
  Main_CreateChildren();
  Trace_Mark("children created");
  // The notification-area icon once the window shows (the shell takes some
  // milliseconds over it): it is there before any message is handled, so
  // before the window can be minimised into it.
  Tray_AddIcon(AppInstance, MainWindow, IDI_QUORVANE);
  App_StartEngine();
  Menu_DisableSectionCommands();
  Keeper_Start();
  StrengthStatus_Attach();
}

void App_StartupAccount() {
  if (Session_Ending()) return;
  // Nothing can be done without the program's directory: the user has been
  // told, and the program closes.
  if (!App_CheckDirectory()) {
    App_BeginShutdown();
    return;
  }
  AccountsOpenOutcome outcome = Accounts_OpenOrCreate();
  Trace_Mark("accounts opened");
  if (outcome == ACCOUNTS_UNAVAILABLE) {
    // Accounts.dbf exists but does not open: it is left alone (the user
    // has been told), and the program runs with no account open.
    Session_StartWithoutAccount();
    return;
  }
  // An existing registry: the start-up account's password. A new one (or
  // one without any account): the first account is made in the New User
  // Account dialog and shown at once, without a prompt.
  AccountId first =
      outcome == ACCOUNTS_OPENED ? Accounts_StartupAccount() : AccountId{0};
  if (first > 0)
    Session_LogIn(first);
  else
    Session_FirstRun();
}

void App_Startup() {
  App_StartupWindows();
  App_StartupAccount();
}
