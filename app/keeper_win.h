// The password-keeper commands that sit beside the Parts' own: Copy User
// Name, Copy Password, Lock / Unlock and Find; the main window's timers;
// and the open account's lock and clipboard settings with the test hook
// that sets their delays in seconds.
#ifndef QUORVANE_APP_KEEPER_WIN_H
#define QUORVANE_APP_KEEPER_WIN_H

#include "accounts/keeper_settings.h"
#include "base/app_state.h"

#include <windows.h>

// After the pages exist: field context menus, the session notification,
// the idle count.
void Keeper_Start();
// At shut-down: the clipboard is cleared if it holds the program's copy.
void Keeper_Stop();

// The account closed (or locked): the clipboard's copy goes.
void Keeper_OnAccountClosed();

// Runs id when it is one of these commands; false for any other id.
bool Keeper_OnCommand(int id);
// Whether id is a command after which an accelerator's save of the page and
// new seek of the keyword list must not run (copying keeps the editing and
// the record; lock and unlock keep the record among equal keywords).
bool Keeper_KeepsRecord(int id);
// Greys or enables Copy User Name, Copy Password and Find with the section
// commands; the copy commands stay grey where the section has no field of
// their role.
void Keeper_UpdateMenu(bool sectionEnabled);
// A WM_TIMER of the main window.
void Keeper_OnTimer(WPARAM timerId);

// The open account's settings (read from Quorvane.ini when the account
// changes).
const KeeperSettings &Keeper_Settings();
// Sets the open account's settings after the Options dialog wrote them.
void Keeper_SetSettings(const KeeperSettings &settings);
// Seconds a copy stays on the clipboard, and idle seconds before the lock
// (0: never).
int Keeper_ClipboardSeconds();
int Keeper_IdleSeconds();

// Test hook: delays in seconds instead of the settings' seconds and
// minutes; a negative value goes back to the setting.
void Keeper_SetTestDelays(int idleSeconds, int clipboardSeconds);

#endif
