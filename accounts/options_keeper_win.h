// The Options dialog's lock and clipboard group: idle minutes, clipboard
// seconds and lock-on-minimise of the open account.
#ifndef QUORVANE_ACCOUNTS_OPTIONS_KEEPER_WIN_H
#define QUORVANE_ACCOUNTS_OPTIONS_KEEPER_WIN_H

#include <windows.h>

// Fills the group from the open account's settings.
void OptionsKeeper_Init(HWND dialog);
// Reads the group (a box left empty or not a number keeps the value it
// showed; values are clamped), applies it and writes it to Quorvane.ini; a
// file that cannot be written is reported.
void OptionsKeeper_Save(HWND dialog);

#endif
