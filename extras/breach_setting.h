// Where an account's breach list is: the path the person chose, kept in
// the account's section of Quorvane.ini beside the other per-account
// settings (accounts/keeper_settings.h), so that it is asked for once.
#ifndef QUORVANE_EXTRAS_BREACH_SETTING_H
#define QUORVANE_EXTRAS_BREACH_SETTING_H

#include "base/app_state.h"

#include <string>

// The key of the path in the account's INI section.
#define BREACH_KEY_LIST "BreachList"

// The account's breach list path; empty when none was chosen, the id is
// not valid or the file cannot be read.
std::string BreachSetting_Load(AccountId id);

// Keeps path as the account's breach list (an empty path forgets it).
// False when it could not be written: the person has been told that it
// will be asked for again ("Changes Not Saved").
bool BreachSetting_Save(AccountId id, const std::string &path);

#endif
