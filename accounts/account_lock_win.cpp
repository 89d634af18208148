// The lock. While locked no account is open (CurrentAccount is -1, so the
// section commands stay grey and every command behaves as with no account),
// and this file keeps which account, section and record to bring back.
#include "accounts/account_lock_win.h"

#include "accounts/account_dialogs_win.h"
#include "accounts/account_session_win.h"
#include "accounts/registry.h"
#include "base/app_windows_win.h"
#include "base/clipboard_win.h"
#include "accounts/keeper_state_win.h"
#include "sections/page_windows_win.h"
#include "resources/resource.h"
#include "sections/page_store_win.h"
#include "sections/pages_win.h"
#include "sections/records_win.h"
#include "sections/section_switch_win.h"

#include <commctrl.h>

#include <string>

namespace {

enum { WTS_LOCK_EVENT = 0x7, NOTIFY_THIS_SESSION = 0 };
#ifndef WM_WTSSESSION_CHANGE
#define WM_WTSSESSION_CHANGE 0x02B1
#endif

AccountId g_account = ACCOUNT_NONE;
SectionCode g_section = SECTION_NONE;
long g_record = 0;
bool g_due = false;
int g_idleSeconds = 0;
HHOOK g_inputHook = nullptr;
DWORD g_lastMouse = 0xFFFFFFFF;
HMODULE g_wts = nullptr;

using SessionCall = BOOL(WINAPI *)(HWND, DWORD);
using SessionEndCall = BOOL(WINAPI *)(HWND);

// Any key or mouse button, or a mouse that really moved, in any message
// loop of the program (modal dialogs included), restarts the idle count.
LRESULT CALLBACK Lock_InputHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && wParam == PM_REMOVE) {
    const MSG *msg = reinterpret_cast<const MSG *>(lParam);
    if (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST)
      g_idleSeconds = 0;
    if (msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST) {
      const DWORD position = static_cast<DWORD>(msg->lParam);
      if (msg->message != WM_MOUSEMOVE || position != g_lastMouse)
        g_idleSeconds = 0;
      g_lastMouse = position;
    }
  }
  return CallNextHookEx(g_inputHook, code, wParam, lParam);
}

void Lock_SetMenuText(bool locked) {
  HMENU menu = GetMenu(MainWindow);
  if (menu == nullptr) return;
  ModifyMenuA(menu, IDM_LOCK, MF_BYCOMMAND | MF_STRING, IDM_LOCK,
              locked ? "&Unlock\tCtrl+L" : "&Lock\tCtrl+L");
  DrawMenuBar(MainWindow);
}

void Lock_ShowLockedTitle(AccountId id) {
  std::string title = "Quorvane User: " + Account_GetName(id) + " (locked)";
  SetWindowTextA(MainWindow, title.c_str());
}

}  // namespace

void Lock_Start() {
  if (g_inputHook == nullptr)
    g_inputHook = SetWindowsHookExA(WH_GETMESSAGE, Lock_InputHook, nullptr,
                                    GetCurrentThreadId());
  if (g_wts == nullptr) g_wts = LoadLibraryA("wtsapi32.dll");
  if (g_wts != nullptr) {
    SessionCall start = reinterpret_cast<SessionCall>(reinterpret_cast<void *>(
        GetProcAddress(g_wts, "WTSRegisterSessionNotification")));
    if (start != nullptr) start(MainWindow, NOTIFY_THIS_SESSION);
  }
  SetTimer(MainWindow, IDT_TIMER_IDLE, 1000, nullptr);
}

void Lock_Stop() {
  if (MainWindow != nullptr) KillTimer(MainWindow, IDT_TIMER_IDLE);
  if (g_wts != nullptr) {
    SessionEndCall end =
        reinterpret_cast<SessionEndCall>(reinterpret_cast<void *>(
            GetProcAddress(g_wts, "WTSUnRegisterSessionNotification")));
    if (end != nullptr) end(MainWindow);
    FreeLibrary(g_wts);
    g_wts = nullptr;
  }
  if (g_inputHook != nullptr) UnhookWindowsHookEx(g_inputHook);
  g_inputHook = nullptr;
}

bool Lock_IsLocked() { return g_account != ACCOUNT_NONE; }

AccountId Lock_Account() { return g_account; }

void Lock_Now() {
  g_due = false;
  if (Lock_IsLocked() || CurrentAccount == ACCOUNT_NONE || ShutdownBegun)
    return;
  const SectionCode section = CurrentSection;
  LiveSection *shown = Live_Section(section);
  // Saved as a section switch saves; a page that cannot be stored (the
  // person has been told) keeps the account open with the typing, and the
  // next lock that falls due tries again.
  if (shown != nullptr && !Page_Store(*shown)) return;
  if (ShutdownBegun) return;
  DATA4 *table = shown != nullptr ? Live_Table(*shown) : nullptr;
  const long record = table != nullptr ? d4recNo(table) : 0;
  const AccountId id = CurrentAccount;
  Clipboard_ClearIfOurs();
  if (section != SECTION_NONE)
    SendMessageA(Toolbar, TB_CHECKBUTTON, section, MAKELONG(0, 0));
  Account_Close();
  if (ShutdownBegun) return;
  if (shown != nullptr) Page_Clear(*shown);
  SendMessageA(KeywordList, CB_RESETCONTENT, 0, 0);
  g_account = id;
  g_section = section;
  g_record = record;
  Lock_ShowLockedTitle(id);
  Lock_SetMenuText(true);
}

void Lock_Unlock() {
  if (!Lock_IsLocked() || ShutdownBegun) return;
  const AccountId id = g_account;
  if (!Account_PromptPasswordEmpty(id)) {
    // Wrong (the prompt said "Invalid Password") or cancelled: still
    // locked, and the title says so.
    if (!ShutdownBegun) Lock_ShowLockedTitle(id);
    return;
  }
  const SectionCode section =
      g_section != SECTION_NONE ? g_section : SECTION_WWW;
  const long record = g_record;
  Lock_Forget();
  g_idleSeconds = 0;
  CurrentAccount = id;
  CurrentSection = section;
  Section_Activate(section);
  if (ShutdownBegun) return;
  SendMessageA(Toolbar, TB_CHECKBUTTON, section, MAKELONG(1, 0));
  if (LiveSection *unlocked = Live_Section(section))
    KeywordList_ShowRecord(*unlocked, record);
}

void Lock_Toggle() {
  if (Lock_IsLocked())
    Lock_Unlock();
  else
    Lock_Now();
}

void Lock_Request() {
  if (CurrentAccount == ACCOUNT_NONE || Lock_IsLocked()) return;
  g_due = true;
  // Wakes the main loop, which runs the lock once no modal loop is left.
  PostMessageA(MainWindow, WM_NULL, 0, 0);
}

void Lock_RunIfDue() {
  if (g_due) Lock_Now();
}

void Lock_Forget() {
  const bool wasLocked = Lock_IsLocked();
  g_account = ACCOUNT_NONE;
  g_section = SECTION_NONE;
  g_record = 0;
  g_due = false;
  if (wasLocked) Lock_SetMenuText(false);
}

void Lock_OnIdleTick() {
  if (CurrentAccount == ACCOUNT_NONE || Lock_IsLocked()) {
    g_idleSeconds = 0;
    return;
  }
  ++g_idleSeconds;
  const int limit = Keeper_IdleSeconds();
  if (limit > 0 && g_idleSeconds >= limit) {
    g_idleSeconds = 0;
    Lock_Request();
  }
}

void Lock_OnSessionChange(WPARAM event) {
  if (event == WTS_LOCK_EVENT) Lock_Request();
}

void Lock_OnMinimise() {
  if (Keeper_Settings().lockOnMinimise) Lock_Request();
}

void Lock_OnReturn() {
  if (Lock_IsLocked()) PostMessageA(MainWindow, WM_COMMAND, IDM_LOCK, 0);
}
