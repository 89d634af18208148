// Locking the open account: after the person's idle time, when Windows
// locks the session, on minimising (if chosen) and by File, Lock. A lock
// that falls due while a modal dialog or message box runs its own loop
// waits until the main loop has the next message.
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_LOCK_WIN_H
#define QUORVANE_ACCOUNTS_ACCOUNT_LOCK_WIN_H

#include "base/app_state.h"

#include <windows.h>

// The session notification and the input watch (once, at start-up); and
// their end at shut-down.
void Lock_Start();
void Lock_Stop();

// Whether an account is locked.
bool Lock_IsLocked();
// The locked account; ACCOUNT_NONE when none is.
AccountId Lock_Account();
// Locks now: the page is saved as a section switch saves it, the
// clipboard's copy cleared, the account's tables closed, the page and the
// keyword list emptied and the title marked "(locked)".
void Lock_Now();
// Asks for the locked account's password; the right one brings back the
// same section and the same keyword list entry.
void Lock_Unlock();
// File, Lock / Unlock.
void Lock_Toggle();
// A lock falls due; the main loop runs it (Lock_RunIfDue).
void Lock_Request();
// Called by the main loop after each message.
void Lock_RunIfDue();
// Forgets a lock without unlocking (another account was opened, or an
// account was deleted).
void Lock_Forget();

// Events of the main window.
void Lock_OnIdleTick();
void Lock_OnSessionChange(WPARAM event);
void Lock_OnMinimise();
// The window came back from the tray, or the blank page was clicked:
// while locked, the unlock prompt follows.
void Lock_OnReturn();

#endif
