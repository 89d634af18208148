// What makes the lock fall due: the person's idle time, Windows locking
// the session, minimising (if chosen) and File, Lock. The lock itself, and
// what it keeps to bring back, is the session's (Session_Lock,
// Session_Unlock): while locked no account is open (CurrentAccount is -1,
// so the section commands stay grey and every command behaves as with no
// account).
#include "accounts/account_lock_win.h"

#include "accounts/keeper_state_win.h"
#include "accounts/session_win.h"
#include "base/app_windows_win.h"
#include "resources/resource.h"

namespace {

enum { WTS_LOCK_EVENT = 0x7, NOTIFY_THIS_SESSION = 0 };
#ifndef WM_WTSSESSION_CHANGE
#define WM_WTSSESSION_CHANGE 0x02B1
#endif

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

bool Lock_IsLocked() { return Session_State() == SESSION_LOCKED; }

void Lock_Now() {
  g_due = false;
  Session_Lock();
}

void Lock_Unlock() {
  if (Session_Unlock()) g_idleSeconds = 0;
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
