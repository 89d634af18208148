// The access rights of an account's files: who besides the current user,
// SYSTEM and Administrators can read them, making the account's folder and
// its files private, and making a new account's folder private from the
// start. The files every account shares (the program's folder,
// Accounts.dbf, Master.dbf, Quorvane.ini) are only read here, never
// changed: other Windows users may share the installation.
#ifndef QUORVANE_ACCOUNTS_ACCOUNT_PRIVACY_H
#define QUORVANE_ACCOUNTS_ACCOUNT_PRIVACY_H

#include "base/app_state.h"
#include "base/file_access.h"

#include <string>
#include <vector>

// The shared files that exist, and the program's folder, each with its
// report.
std::vector<AccessReport> Privacy_ReadShared();

// The account's folder and every file in it, each with its report; empty
// for an id that names no folder.
std::vector<AccessReport> Privacy_ReadAccount(AccountId id);

// Every name that the reports give as a reader, each once, in the order
// met.
std::vector<std::string> Privacy_Readers(
    const std::vector<AccessReport> &reports);

// Whether some report says its file system keeps no access lists.
bool Privacy_AnyWithoutLists(const std::vector<AccessReport> &reports);

// Makes the account's folder and its files private. True when the
// read-back says they are; otherwise *message is "The files of <name>
// could not be made private: <what the list still allows>." with the
// account's user name.
bool Privacy_MakeAccountPrivate(AccountId id, std::string *message);

// Makes the folder of a new account private to the user who creates it,
// before its tables are made in it (they then take its list). The report
// says how it went; ACCESS_NO_LISTS leaves a plain folder.
AccessReport Privacy_CreateAccountFolder(AccountId id);

#endif
