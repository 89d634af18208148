// The account registry: Accounts.dbf (one record per account) and
// Master.dbf (the last id handed out and the default account), both in
// AppDirectory.
//
// Accounts.dbf is opened once at start-up into AccountsTable and stays open;
// Master.dbf is opened and closed inside every operation on it. Every
// lookup is a full scan in physical record order; where several records
// have one id, reads keep the last one's value and writes and deletions
// affect all of them. While AccountsTable is none (the registry could be
// neither opened nor created) every operation here does nothing and returns
// its neutral result (0, false, an empty text or list).
#ifndef QUORVANE_ACCOUNTS_REGISTRY_H
#define QUORVANE_ACCOUNTS_REGISTRY_H

#include "base/app_state.h"
#include "storage/engine.h"

#include <string>
#include <vector>

// Record lengths (deletion flag included).
enum { ACCOUNTS_RECORD_LENGTH = 159, MASTER_RECORD_LENGTH = 9 };
// Buffer sizes of the texts read back (one more than the characters kept).
enum { USER_NAME_SIZE = 100, USER_PASS_SIZE = 50 };

// The two tables' layouts, as handed to d4create (each list ends with an
// unnamed entry).
extern const FIELD4INFO ACCOUNTS_FIELDS[];
extern const FIELD4INFO MASTER_FIELDS[];

// How Accounts_OpenOrCreate found the registry.
enum AccountsOpenOutcome {
  ACCOUNTS_OPENED,      // an existing Accounts.dbf is open
  ACCOUNTS_CREATED,     // there was none: a new empty one is open
  ACCOUNTS_UNAVAILABLE  // none is open (the user has been told why)
};

// Opens AppDirectory + "Accounts.dbf" into AccountsTable. Only when no file
// of that name exists is it created, empty. A file that exists but cannot be
// opened (damaged, not a table, a layout without the registry's fields) is
// left as it is: the user is told which file and that it was left alone,
// and AccountsTable stays none. Expects the engine set up as at start-up
// (errOpen 0, safety 0).
AccountsOpenOutcome Accounts_OpenOrCreate();

// Master.dbf.
//  Master_NextId: the new AccountId, which Master.dbf now holds as LAST_ID;
//    it is above every ACCT_ID in Accounts.dbf, and no directory of its
//    name is there already (one left by an account the registry lost). Creates
//    Master.dbf when none exists (DEF_UID then names the new account when it is
//    the first one) and appends its record when it has none. 0, after a
//    message, when Master.dbf cannot be opened (it is left as it is) or
//    created, or when 9999 has been handed out.
AccountId Master_NextId();
// The id Master_NextId would hand out now, without changing anything and
// without a message; 0 when it would fail.
AccountId Master_PeekNextId();
// DEF_UID, or 0 when none is set, it is not a valid id, or Master.dbf cannot
// be opened.
AccountId Master_GetDefault();
// Stores id as DEF_UID; nothing when Master.dbf cannot be opened.
void Master_SetDefault(AccountId id);
// Clears DEF_UID when it names id (the account id is being deleted while
// others remain).
void Master_ForgetDefault(AccountId id);
// LAST_ID = 0 after the last account was deleted. A Master.dbf that exists
// but cannot be opened ends the program ("Master.dbf couldn't be opened.");
// check Session_Ending() afterwards. A missing one needs no reset.
void Master_ResetLastId();

// Every lookup below skips a record that cannot be read (another program
// cut the file, a read failed): it names no account, and no account named
// "" appears for it. Accounts_UnreadRecords tells how many the last lookup
// skipped.
long Accounts_UnreadRecords();

// Option flags of one account (HideTips, HidePasswords, RememberPassword).
// Read: from the last record with the id; unchanged when none has it.
void Account_ReadSettings(AccountId id);
// Write: into every record with the id.
void Account_WriteSettings(AccountId id);

// The account's password in plain text; empty when no record has the id.
std::string Account_GetPassword(AccountId id);
// Whether text equals the stored password byte for byte; false when no
// record has the id.
bool Account_CheckPassword(const char *text, AccountId id);
// The same, telling apart a login the registry cannot vouch for: no record
// that could be read has the id, and some record could not be read (it
// may be the account's). The front end then says that the account's record
// could not be read, rather than that the password is wrong.
enum AccountLogin {
  ACCOUNT_LOGIN_MATCH,      // the password is the account's
  ACCOUNT_LOGIN_REFUSED,    // another password, or no such account
  ACCOUNT_LOGIN_UNREADABLE  // the account's record could not be read
};
AccountLogin Account_CheckLogin(const char *text, AccountId id);
// The user name without trailing blanks; empty when no record has the id.
std::string Account_GetName(AccountId id);
// The id of the last record whose name (trailing blanks cut) equals name;
// 0 when none. Records whose ACCT_ID is not a valid id are skipped.
AccountId Account_FindByName(const char *name);
// Whether some record has the id.
bool Account_Exists(AccountId id);
// The user names, trailing blanks cut, in table order (a name made only of
// blanks gives an empty entry).
std::vector<std::string> Accounts_ListNames();

// Appends the new account's record (USER_PASS scrambled with id, DEF_SECT
// 86, HIDE_PASS and HIDE_TIPS 0, SAVE_PASS blank) and writes it at once.
// False for an id that is not valid, and, after a message, when the record
// could not be written (then no account was stored).
bool Accounts_AddRecord(const char *name, const char *password, AccountId id);
// Marks every record of id and packs; true when some record had the id.
// False, after a message, when the marks could not be written (then the
// account is kept whole).
bool Accounts_DeleteRecords(AccountId id);
// The number of accounts in Accounts.dbf: d4recCount, as deletions are
// packed at once (records left marked by a failed pack are not counted);
// 0 means none remains.
long Accounts_Count();

// Whether password, stored for account id, would not read back unchanged
// (its scrambled form would hold a zero byte or end in a blank). When so,
// the user has been told ("Password Problem") and the New User Account
// dialog stays open for another password.
bool Account_PasswordRefused(const char *password, AccountId id);

// The account the start-up asks the password for: the default account
// (Accounts_DefaultAccount); when no record has that id, the first account
// in the registry (a fall-back the prompt names). 0 when the registry holds
// no account.
AccountId Accounts_StartupAccount();
// The default account of Master.dbf, or 1 when none is set.
AccountId Accounts_DefaultAccount();

#endif
