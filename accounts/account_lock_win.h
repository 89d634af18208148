// When the open account locks: after the person's idle time, when Windows
// locks the session, on minimising (if chosen) and by File, Lock. A lock
// that falls due while a modal dialog or message box runs its own loop
// waits until the main loop has the next message. The lock itself is the
// session's (Session_Lock, Session_Unlock).
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_LOCK_WIN_H
#define QUORVANE_ACCOUNTS_ACCOUNT_LOCK_WIN_H

#include "base/app_state.h"

#include <windows.h>

// The session notification and the input watch (once, at start-up); and
// their end at shut-down.
void Lock_Start();
void Lock_Stop();

// Whether an account is locked (the session is Locked).
bool Lock_IsLocked();
// Locks now (Session_Lock); a lock that had fallen due is done with.
void Lock_Now();
// Asks for the locked account's password (Session_Unlock); the right one
// brings back the same section and the same keyword list entry, and the
// idle count starts again.
void Lock_Unlock();
// File, Lock / Unlock.
void Lock_Toggle();
// A lock falls due; the main loop runs it (Lock_RunIfDue).
void Lock_Request();
// Called by the main loop after each message.
void Lock_RunIfDue();

// Events of the main window.
void Lock_OnIdleTick();
void Lock_OnSessionChange(WPARAM event);
void Lock_OnMinimise();
// The window came back from the tray, or the blank page was clicked:
// while locked, the unlock prompt follows.
void Lock_OnReturn();

#endif
