// Quorvane.ini in the program's folder: one INI section per account id
// holding its idle minutes, clipboard seconds, lock-on-minimise and
// allow-screen-capture.
#ifndef QUORVANE_ACCOUNTS_KEEPER_SETTINGS_WIN_H
#define QUORVANE_ACCOUNTS_KEEPER_SETTINGS_WIN_H

#include "accounts/keeper_settings.h"
#include "base/app_state.h"

// The account's settings; a missing or unreadable file, section or key, or
// a value that is not a number, gives the default; values are clamped.
KeeperSettings Settings_Load(AccountId id);
// Writes the account's settings (clamped). False when the file could not
// be written: the person has been told ("Changes Not Saved").
bool Settings_Save(AccountId id, const KeeperSettings &settings);
// Removes the account's section (after the account was deleted).
void Settings_Remove(AccountId id);

#endif
