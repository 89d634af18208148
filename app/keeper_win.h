// The password-keeper commands that sit beside the others: Copy User Name,
// Copy Password, Lock / Unlock and Find; and the main window's timers.
#ifndef QUORVANE_APP_KEEPER_WIN_H
#define QUORVANE_APP_KEEPER_WIN_H

#include "accounts/keeper_state_win.h"

#include <windows.h>

// After the pages exist: field context menus, the session notification,
// the idle count.
void Keeper_Start();
// At shut-down: the clipboard is cleared if it holds the program's copy.
void Keeper_Stop();

// Runs id when it is one of these commands; false for any other id.
bool Keeper_OnCommand(int id);
// Whether id is a command after which an accelerator's save of the page and
// new seek of the keyword list must not run (copying keeps the editing and
// the record; lock and unlock keep the record among equal keywords).
bool Keeper_KeepsRecord(int id);
// A WM_TIMER of the main window.
void Keeper_OnTimer(WPARAM timerId);

#endif
