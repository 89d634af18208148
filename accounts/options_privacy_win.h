// The Options dialog's privacy groups: who besides the Windows user can
// read the open account's files (and the files every account shares),
// "Make private to me", and "Allow screen capture".
#ifndef QUORVANE_ACCOUNTS_OPTIONS_PRIVACY_WIN_H
#define QUORVANE_ACCOUNTS_OPTIONS_PRIVACY_WIN_H

#include <windows.h>

// Reads the access lists and fills the groups (the lists are read here,
// when Options opens, not at start-up).
void OptionsPrivacy_Init(HWND dialog);
// "Make private to me": the account's folder and its files get the private
// list, which is read back; what did not hold is told. The readers are
// shown again either way.
void OptionsPrivacy_MakePrivate(HWND dialog);
// Takes "Allow screen capture" into the open account's settings (they are
// written with the lock and clipboard group, OptionsKeeper_Save) and
// applies it to the windows at once.
void OptionsPrivacy_Save(HWND dialog);

#endif
