// The password keeper's pieces of the main window: Copy User Name and Copy
// Password, the field menus, the lock's watch, and the window's timers.
#ifndef QUORVANE_APP_KEEPER_WIN_H
#define QUORVANE_APP_KEEPER_WIN_H

#include "accounts/keeper_state_win.h"

#include <windows.h>

// After the pages exist: field context menus, the session notification,
// the idle count.
void Keeper_Start();
// At shut-down: the clipboard is cleared if it holds the program's copy.
void Keeper_Stop();

// Copy User Name and Copy Password: the shown section's field of that role
// goes to the clipboard the program's way.
void Keeper_CopyUserName();
void Keeper_CopyPassword();
// A WM_TIMER of the main window.
void Keeper_OnTimer(WPARAM timerId);

#endif
