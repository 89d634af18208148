// The open account's lock and clipboard settings as the program uses them
// (read from Quorvane.ini when the account changes), and the test hook that
// sets their delays in seconds.
#ifndef QUORVANE_ACCOUNTS_KEEPER_STATE_WIN_H
#define QUORVANE_ACCOUNTS_KEEPER_STATE_WIN_H

#include "accounts/keeper_settings.h"
#include "base/app_state.h"

// The open account's settings.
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
// The account closed (or locked): the clipboard's copy goes, the windows
// leave screen captures again, and the next account's settings are read
// afresh.
void Keeper_OnAccountClosed();
// A section of the open account is shown: its windows may appear in
// screen captures when the account allows it.
void Keeper_OnAccountShown();

#endif
