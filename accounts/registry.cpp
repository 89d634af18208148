// The account registry: Accounts.dbf and Master.dbf. (Placeholder bodies
// until the table engine lands; each returns its neutral result.)
#include "accounts/registry.h"

const FIELD4INFO ACCOUNTS_FIELDS[] = {
    {"USER_NAME", 'C', 100, 0, 0}, {"USER_PASS", 'C', 50, 0, 0},
    {"ACCT_ID", 'N', 4, 0, 0},     {"DEF_SECT", 'N', 1, 0, 0},
    {"HIDE_PASS", 'N', 1, 0, 0},   {"HIDE_TIPS", 'N', 1, 0, 0},
    {"SAVE_PASS", 'N', 1, 0, 0},   {nullptr, 0, 0, 0, 0}};

const FIELD4INFO MASTER_FIELDS[] = {{"LAST_ID", 'N', 4, 0, 0},
                                    {"DEF_UID", 'N', 4, 0, 0},
                                    {nullptr, 0, 0, 0, 0}};

AccountsOpenOutcome Accounts_OpenOrCreate() { return ACCOUNTS_UNAVAILABLE; }
AccountId Master_NextId() { return 0; }
AccountId Master_PeekNextId() { return 0; }
AccountId Master_GetDefault() { return 0; }
void Master_SetDefault(AccountId) {}
void Master_ForgetDefault(AccountId) {}
void Master_ResetLastId() {}
void Account_ReadSettings(AccountId) {}
void Account_WriteSettings(AccountId) {}
std::string Account_GetPassword(AccountId) { return ""; }
bool Account_CheckPassword(const char *, AccountId) { return false; }
std::string Account_GetName(AccountId) { return ""; }
AccountId Account_FindByName(const char *) { return 0; }
bool Account_Exists(AccountId) { return false; }
std::vector<std::string> Accounts_ListNames() { return {}; }
void Accounts_AddRecord(const char *, const char *, AccountId) {}
bool Accounts_DeleteRecords(AccountId) { return false; }
long Accounts_Count() { return 0; }
bool Account_PasswordRefused(const char *, AccountId) { return false; }
AccountId Accounts_StartupAccount() { return 0; }
