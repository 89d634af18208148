// The process-wide state that is not a window handle: one of each, alive
// for the whole run. Window handles live in base/app_windows_win.h.
#ifndef QUORVANE_BASE_APP_STATE_H
#define QUORVANE_BASE_APP_STATE_H

#include "base/session_state.h"
#include "storage/engine.h"

// A one-character section name; it equals the command id of the section's
// toolbar button ('V' 86 ... '^' 94). -1 means none.
using SectionCode = int;
// A user account's id, 1 to 9999; -1 no account open, 0 none in lookups.
using AccountId = int;

enum { SECTION_NONE = -1, ACCOUNT_NONE = -1 };
enum { ENTERED_PASSWORD_SIZE = 50 };

extern CODE4 Engine;
extern DATA4 *AccountsTable;
extern AccountId CurrentAccount;
extern SectionCode CurrentSection;
extern int HideTips;
extern int HidePasswords;
extern int RememberPassword;
extern char EnteredPassword[ENTERED_PASSWORD_SIZE];

#endif
