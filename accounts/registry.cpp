// The account registry: Accounts.dbf and Master.dbf.
#include "accounts/registry.h"

#include "base/app_fatal.h"
#include "base/app_paths.h"
#include "base/ui_seam.h"
#include "storage/osfile.h"
#include "storage/scramble.h"
#include "storage/secret_wipe.h"
#include "storage/text.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

const FIELD4INFO ACCOUNTS_FIELDS[] = {
    {"USER_NAME", 'C', 100, 0, 0}, {"USER_PASS", 'C', 50, 0, 0},
    {"ACCT_ID", 'N', 4, 0, 0},     {"DEF_SECT", 'N', 1, 0, 0},
    {"HIDE_PASS", 'N', 1, 0, 0},   {"HIDE_TIPS", 'N', 1, 0, 0},
    {"SAVE_PASS", 'N', 1, 0, 0},   {nullptr, 0, 0, 0, 0}};

const FIELD4INFO MASTER_FIELDS[] = {{"LAST_ID", 'N', 4, 0, 0},
                                    {"DEF_UID", 'N', 4, 0, 0},
                                    {nullptr, 0, 0, 0, 0}};

namespace {
const char kAccountsName[] = "Accounts.dbf";
const char kMasterName[] = "Master.dbf";
const char kFileErrorCaption[] = "Account File Error";
const int kWwwSection = 'V';

// The field of an open table, when it has the layout's name and type.
FIELD4 *Field(DATA4 *table, const char *name) {
  FIELD4 *field = d4field(table, name);
  if (field == nullptr) return nullptr;
  for (const FIELD4INFO *info = ACCOUNTS_FIELDS; info->name != nullptr;
       ++info) {
    if (std::strcmp(info->name, name) == 0) {
      return f4type(field) == info->type ? field : nullptr;
    }
  }
  for (const FIELD4INFO *info = MASTER_FIELDS; info->name != nullptr; ++info) {
    if (std::strcmp(info->name, name) == 0) {
      return f4type(field) == info->type ? field : nullptr;
    }
  }
  return nullptr;
}

bool HasLayout(DATA4 *table, const FIELD4INFO *fields) {
  for (const FIELD4INFO *info = fields; info->name != nullptr; ++info) {
    if (Field(table, info->name) == nullptr) return false;
  }
  return true;
}

// The name as the engine forms it: the file name part upper-cased.
std::string EngineName(const std::string &path) {
  std::string upper = path;
  const size_t slash = upper.find_last_of("/\\");
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  for (size_t i = start; i < upper.size(); ++i) {
    upper[i] =
        static_cast<char>(std::toupper(static_cast<unsigned char>(upper[i])));
  }
  return upper;
}

// Whether a file of the name exists, as given or as the engine forms it.
bool FileExists(const std::string &path) {
  return Os_Exists(path) || Os_Exists(EngineName(path));
}

bool OpensForWriting(const std::string &path) {
  OsFile file;
  if (!Os_Open(&file, path, OS_OPEN_READWRITE)) return false;
  Os_Close(&file);
  return true;
}

// Whether the file can be opened for writing, under the name as given or
// as the engine forms it. The engine opens a read-only file for reading;
// a registry file opened so would take changes without storing them.
bool FileWritable(const std::string &path) {
  return OpensForWriting(path) || OpensForWriting(EngineName(path));
}

// A record has the id when ACCT_ID holds it and it is a valid id.
bool HasId(FIELD4 *acctId, AccountId id) {
  return Account_IdValid(id) && f4int(acctId) == id;
}

// Copies a character field into a cleared buffer of size bytes (at most
// size - 1 characters).
template <size_t N>
void CopyField(char (&buffer)[N], FIELD4 *field) {
  std::memset(buffer, 0, N);
  u4ncpy(buffer, f4str(field), N);
}

// Records the last scan could not read (another program cut the file, a
// read failed): they name no account the scan could see.
long g_unreadRecords = 0;

// The full scan in physical order: each() on every record that can be
// read, records marked deleted included. False when a move failed (a
// changed record could not be written), true when the scan reached the
// end.
template <typename Each>
bool ScanAll(DATA4 *table, Each each) {
  g_unreadRecords = 0;
  int rc = d4top(table);
  while (rc == 0) {
    if (d4readRecord(table) == r4success) {
      each();
    } else {
      ++g_unreadRecords;
    }
    rc = d4skip(table, 1);
  }
  return rc >= 0;
}

// The scan of the registry's lookups: every live record. (Records marked
// deleted are packed away at once; one lingers only when a pack failed, and
// then it no longer names an account.)
template <typename Each>
bool Scan(DATA4 *table, Each each) {
  return ScanAll(table, [&] {
    if (!d4deleted(table)) each();
  });
}

// The highest valid ACCT_ID in Accounts.dbf, deleted records included, 0
// when there is none.
AccountId HighestId() {
  FIELD4 *acctId = Field(AccountsTable, "ACCT_ID");
  if (acctId == nullptr) return 0;
  AccountId highest = 0;
  ScanAll(AccountsTable, [&] {
    const int id = f4int(acctId);
    if (Account_IdValid(id)) highest = std::max(highest, id);
  });
  return highest;
}

void ReportNotWritten(const char *consequence) {
  const std::string text =
      std::string("Accounts.dbf could not be written. ") + consequence;
  Ui_MessageBox(text.c_str(), kFileErrorCaption, UI_MB_ICONERROR);
}

// Whether the system refuses to write the file, under the name as given or
// as the engine forms it.
bool WriteRefused(const std::string &path) {
  return Os_WriteRefused(path) || Os_WriteRefused(EngineName(path));
}

// The message about a registry file that is left as it is; path, when
// given, lets it say that the file is write-protected.
void ReportLeftAlone(const char *name, const char *consequence,
                     const std::string &path = std::string()) {
  const char *cause = !path.empty() && WriteRefused(path)
                          ? " is write-protected."
                          : " could not be opened.";
  const std::string text = std::string(name) + cause +
                           " The file has been left as it is, and " +
                           consequence;
  Ui_MessageBox(text.c_str(), kFileErrorCaption, UI_MB_ICONERROR);
}

// Master.dbf opened with its layout checked. *exists tells whether a file
// of the name is there when it cannot be opened.
DATA4 *OpenMaster(bool *exists) {
  *exists = false;
  std::string path;
  if (!App_FilePath(kMasterName, &path)) return nullptr;
  DATA4 *master = d4open(&Engine, path.c_str());
  if (master != nullptr && !HasLayout(master, MASTER_FIELDS)) {
    d4close(master);
    master = nullptr;
  }
  if (master == nullptr) *exists = FileExists(path);
  return master;
}

// Closes Master.dbf after a change; a change that could not be written is
// reported, not dropped in silence.
void CloseChangedMaster(DATA4 *master) {
  if (d4close(master) < 0) {
    Ui_MessageBox("The master file could not be written.", nullptr, UI_MB_OK);
  }
}

// The work of Master_NextId (commit) and Master_PeekNextId (no change, no
// message).
AccountId NextId(bool commit) {
  if (AccountsTable == nullptr) return 0;
  std::string path;
  if (!App_FilePath(kMasterName, &path)) return 0;
  const AccountId highest = HighestId();
  bool exists = false;
  DATA4 *master = OpenMaster(&exists);
  if (master != nullptr && commit && !FileWritable(path)) {
    // Read-only: the new LAST_ID could not be stored.
    d4close(master);
    master = nullptr;
    exists = true;
  }
  if (master == nullptr && exists) {
    if (commit)
      ReportLeftAlone(kMasterName, "no new account can be created.", path);
    return 0;
  }
  bool hasRecord = false;
  int last = 0;
  if (master != nullptr && d4top(master) == 0) {
    hasRecord = true;
    last = std::max(0, f4int(Field(master, "LAST_ID")));
  }
  AccountId next = std::max(last, highest) + 1;
  // An id whose directory is there already is passed over: it belonged to
  // an account the registry no longer records (a record lost with a damaged
  // Accounts.dbf while Master.dbf was lost too, or a removal that failed),
  // and the new account's tables would replace the tables in it.
  std::string directory;
  while (next <= ACCOUNT_ID_MAX && App_AccountDirectory(next, &directory) &&
         FileExists(directory)) {
    ++next;
  }
  if (next > ACCOUNT_ID_MAX) {
    if (master != nullptr) d4close(master);
    if (commit) {
      Ui_MessageBox(
          "No more user accounts can be created: every account number up to "
          "9999 has been handed out.",
          "Account Limit", UI_MB_ICONERROR);
    }
    return 0;
  }
  if (!commit) {
    if (master != nullptr) d4close(master);
    return next;
  }
  if (master == nullptr) {
    master = d4create(&Engine, path.c_str(), MASTER_FIELDS, nullptr);
    if (master == nullptr) {
      Ui_MessageBox("The master file could not be created.", nullptr, UI_MB_OK);
      return 0;
    }
    d4top(master);
  }
  if (!hasRecord) {
    // A new (or empty) Master.dbf makes account 1 the default.
    d4appendBlank(master);
    f4assignInt(Field(master, "DEF_UID"), 1);
  }
  f4assignInt(Field(master, "LAST_ID"), next);
  if (d4close(master) < 0) {
    Ui_MessageBox("The master file could not be written.", nullptr, UI_MB_OK);
    return 0;
  }
  return next;
}
}  // namespace

AccountsOpenOutcome Accounts_OpenOrCreate() {
  if (AccountsTable != nullptr) {
    d4close(AccountsTable);
    AccountsTable = nullptr;
  }
  if (!App_CheckDirectory()) return ACCOUNTS_UNAVAILABLE;
  std::string path;
  if (!App_FilePath(kAccountsName, &path)) return ACCOUNTS_UNAVAILABLE;
  DATA4 *table = d4open(&Engine, path.c_str());
  if (table != nullptr) {
    if (HasLayout(table, ACCOUNTS_FIELDS) && FileWritable(path)) {
      AccountsTable = table;
      return ACCOUNTS_OPENED;
    }
    d4close(table);
  }
  if (table != nullptr || FileExists(path)) {
    ReportLeftAlone(kAccountsName, "no account is open.", path);
    return ACCOUNTS_UNAVAILABLE;
  }
  table = d4create(&Engine, path.c_str(), ACCOUNTS_FIELDS, nullptr);
  if (table == nullptr) {
    Ui_MessageBox("Accounts.dbf could not be created. No account is open.",
                  kFileErrorCaption, UI_MB_ICONERROR);
    return ACCOUNTS_UNAVAILABLE;
  }
  AccountsTable = table;
  return ACCOUNTS_CREATED;
}

AccountId Master_NextId() { return NextId(true); }

AccountId Master_PeekNextId() { return NextId(false); }

AccountId Master_GetDefault() {
  if (AccountsTable == nullptr) return 0;
  bool exists = false;
  DATA4 *master = OpenMaster(&exists);
  if (master == nullptr) return 0;
  int id = 0;
  if (d4top(master) == 0) id = f4int(Field(master, "DEF_UID"));
  d4close(master);
  return Account_IdValid(id) ? id : 0;
}

void Master_SetDefault(AccountId id) {
  if (AccountsTable == nullptr || (id != 0 && !Account_IdValid(id))) return;
  bool exists = false;
  DATA4 *master = OpenMaster(&exists);
  if (master == nullptr) return;
  if (d4top(master) == 0) f4assignInt(Field(master, "DEF_UID"), id);
  CloseChangedMaster(master);
}

void Master_ForgetDefault(AccountId id) {
  if (AccountsTable == nullptr || !Account_IdValid(id)) return;
  bool exists = false;
  DATA4 *master = OpenMaster(&exists);
  if (master == nullptr) return;
  FIELD4 *defUid = Field(master, "DEF_UID");
  if (d4top(master) == 0 && f4int(defUid) == id) f4assignInt(defUid, 0);
  CloseChangedMaster(master);
}

void Master_ResetLastId() {
  if (AccountsTable == nullptr) return;
  bool exists = false;
  DATA4 *master = OpenMaster(&exists);
  if (master == nullptr) {
    // A missing Master.dbf is what a reset one means: the next account
    // number is 1 above the highest in Accounts.dbf.
    if (exists) App_FatalError("Master.dbf couldn't be opened.");
    return;
  }
  if (d4top(master) == 0) f4assignInt(Field(master, "LAST_ID"), 0);
  CloseChangedMaster(master);
}

void Account_ReadSettings(AccountId id) {
  if (AccountsTable == nullptr) return;
  FIELD4 *acctId = Field(AccountsTable, "ACCT_ID");
  FIELD4 *savePass = Field(AccountsTable, "SAVE_PASS");
  FIELD4 *hidePass = Field(AccountsTable, "HIDE_PASS");
  FIELD4 *hideTips = Field(AccountsTable, "HIDE_TIPS");
  if (!acctId || !savePass || !hidePass || !hideTips) return;
  Scan(AccountsTable, [&] {
    if (!HasId(acctId, id)) return;
    HidePasswords = f4int(hidePass);
    HideTips = f4int(hideTips);
    RememberPassword = f4int(savePass);
  });
  d4top(AccountsTable);
}

void Account_WriteSettings(AccountId id) {
  if (AccountsTable == nullptr) return;
  FIELD4 *acctId = Field(AccountsTable, "ACCT_ID");
  FIELD4 *hidePass = Field(AccountsTable, "HIDE_PASS");
  FIELD4 *hideTips = Field(AccountsTable, "HIDE_TIPS");
  FIELD4 *savePass = Field(AccountsTable, "SAVE_PASS");
  if (!acctId || !savePass || !hidePass || !hideTips) return;
  bool written = Scan(AccountsTable, [&] {
    if (!HasId(acctId, id)) return;
    f4assignInt(hidePass, HidePasswords);
    f4assignInt(hideTips, HideTips);
    f4assignInt(savePass, RememberPassword);
  });
  if (d4top(AccountsTable) < 0 || d4flush(AccountsTable) < 0) written = false;
  if (!written) ReportNotWritten("The account's options were not stored.");
}

namespace {
// The stored password of id (scrambled form, trailing blanks cut); *found
// tells whether a record had the id.
std::string StoredPassword(AccountId id, bool *found) {
  *found = false;
  char buffer[USER_PASS_SIZE] = {};
  if (AccountsTable == nullptr) return "";
  FIELD4 *acctId = Field(AccountsTable, "ACCT_ID");
  FIELD4 *userPass = Field(AccountsTable, "USER_PASS");
  if (!acctId || !userPass) return "";
  Scan(AccountsTable, [&] {
    if (!HasId(acctId, id)) return;
    CopyField(buffer, userPass);
    *found = true;
  });
  Text_TrimRight(buffer);
  std::string password = Text_Unscramble(buffer, id);
  Secret_Wipe(buffer, sizeof buffer);
  Text_WipeResults();
  return password;
}
}  // namespace

std::string Account_GetPassword(AccountId id) {
  bool found = false;
  return StoredPassword(id, &found);
}

AccountLogin Account_CheckLogin(const char *text, AccountId id) {
  bool found = false;
  std::string stored = StoredPassword(id, &found);
  const bool matches = found && text != nullptr && stored == text;
  Secret_WipeString(&stored);
  if (matches) return ACCOUNT_LOGIN_MATCH;
  return !found && g_unreadRecords > 0 ? ACCOUNT_LOGIN_UNREADABLE
                                       : ACCOUNT_LOGIN_REFUSED;
}

bool Account_CheckPassword(const char *text, AccountId id) {
  return Account_CheckLogin(text, id) == ACCOUNT_LOGIN_MATCH;
}

long Accounts_UnreadRecords() { return g_unreadRecords; }

std::string Account_GetName(AccountId id) {
  char buffer[USER_NAME_SIZE] = {};
  if (AccountsTable == nullptr) return "";
  FIELD4 *userName = Field(AccountsTable, "USER_NAME");
  FIELD4 *acctId = Field(AccountsTable, "ACCT_ID");
  if (!userName || !acctId) return "";
  Scan(AccountsTable, [&] {
    if (HasId(acctId, id)) CopyField(buffer, userName);
  });
  Text_TrimRight(buffer);
  return buffer;
}

AccountId Account_FindByName(const char *name) {
  AccountId result = 0;
  if (AccountsTable == nullptr || name == nullptr) return 0;
  FIELD4 *userName = Field(AccountsTable, "USER_NAME");
  FIELD4 *acctId = Field(AccountsTable, "ACCT_ID");
  if (!userName || !acctId) return 0;
  Scan(AccountsTable, [&] {
    char buffer[USER_NAME_SIZE];
    CopyField(buffer, userName);
    Text_TrimRight(buffer);
    const int id = f4int(acctId);
    if (std::strcmp(buffer, name) == 0 && Account_IdValid(id)) result = id;
  });
  return result;
}

bool Account_Exists(AccountId id) {
  bool found = false;
  if (AccountsTable == nullptr) return false;
  FIELD4 *acctId = Field(AccountsTable, "ACCT_ID");
  if (acctId == nullptr) return false;
  Scan(AccountsTable, [&] {
    if (HasId(acctId, id)) found = true;
  });
  return found;
}

std::vector<std::string> Accounts_ListNames() {
  std::vector<std::string> names;
  if (AccountsTable == nullptr) return names;
  FIELD4 *userName = Field(AccountsTable, "USER_NAME");
  if (userName == nullptr) return names;
  Scan(AccountsTable, [&] {
    char buffer[USER_NAME_SIZE];
    CopyField(buffer, userName);
    if (buffer[0] == '\0') return;
    Text_TrimRight(buffer);
    names.push_back(buffer);
  });
  return names;
}

bool Accounts_AddRecord(const char *name, const char *password, AccountId id) {
  if (AccountsTable == nullptr || !Account_IdValid(id)) return false;
  // The fields first: a table without them gets no blank record.
  FIELD4 *userName = Field(AccountsTable, "USER_NAME");
  FIELD4 *userPass = Field(AccountsTable, "USER_PASS");
  FIELD4 *acctId = Field(AccountsTable, "ACCT_ID");
  FIELD4 *defSect = Field(AccountsTable, "DEF_SECT");
  FIELD4 *hideTips = Field(AccountsTable, "HIDE_TIPS");
  FIELD4 *hidePass = Field(AccountsTable, "HIDE_PASS");
  if (!userName || !userPass || !acctId || !defSect || !hideTips || !hidePass) {
    return false;
  }
  d4top(AccountsTable);
  if (d4appendBlank(AccountsTable) != 0) {
    ReportNotWritten("The new account was not stored.");
    return false;
  }
  f4assign(userPass, Text_Scramble(password != nullptr ? password : "", id));
  Text_WipeResults();
  f4assignInt(acctId, id);
  f4assign(userName, name != nullptr ? name : "");
  f4assignInt(defSect, kWwwSection);
  f4assignInt(hidePass, 0);
  f4assignInt(hideTips, 0);
  // The new account reaches the file at once, not only when the table next
  // moves. When it cannot be written, it is marked deleted, so that a later
  // write of the pending record does not bring back an account the caller
  // was told does not exist.
  if (d4flush(AccountsTable) < 0) {
    d4delete(AccountsTable);
    ReportNotWritten("The new account was not stored.");
    return false;
  }
  return true;
}

bool Accounts_DeleteRecords(AccountId id) {
  bool found = false;
  if (AccountsTable == nullptr) return false;
  FIELD4 *acctId = Field(AccountsTable, "ACCT_ID");
  if (acctId == nullptr) return false;
  // The scan, with a watch on the mark still waiting to be written.
  bool markPending = false;
  int rc = d4top(AccountsTable);
  while (rc == 0) {
    if (!d4deleted(AccountsTable) && HasId(acctId, id)) {
      d4delete(AccountsTable);
      found = true;
      markPending = true;
    }
    rc = d4skip(AccountsTable, 1);
    if (rc >= 0) markPending = false;
  }
  if (rc < 0) {
    // A mark that could not be written is taken back, so the account stays
    // whole (and its directory with it).
    if (markPending) d4recall(AccountsTable);
    ReportNotWritten("The account was not deleted.");
    return false;
  }
  // The marks are made durable before the account's directory may go.
  if (d4flush(AccountsTable) < 0) {
    ReportNotWritten("The account was not deleted.");
    return false;
  }
  // When the pack fails, the marked records stay in the file and no longer
  // name an account; the next pack removes them.
  d4top(AccountsTable);
  d4pack(AccountsTable);
  d4top(AccountsTable);
  return found;
}

long Accounts_Count() {
  if (AccountsTable == nullptr) return 0;
  long live = 0;
  Scan(AccountsTable, [&] { ++live; });
  d4top(AccountsTable);
  return live;
}

bool Account_PasswordRefused(const char *password, AccountId id) {
  if (!Account_IdValid(id)) return false;
  if (Text_ScrambleKeeps(password != nullptr ? password : "", id)) {
    return false;
  }
  Ui_MessageBox(
      "This password cannot be stored for the new account: its stored form "
      "would not read back as typed. Please choose another password, for "
      "example with a different first or last character.",
      "Password Problem", UI_MB_ICONERROR);
  return true;
}

AccountId Accounts_DefaultAccount() {
  const AccountId id = Master_GetDefault();
  return id != 0 ? id : 1;
}

AccountId Accounts_StartupAccount() {
  if (AccountsTable == nullptr) return 0;
  const AccountId id = Accounts_DefaultAccount();
  if (Account_Exists(id)) return id;
  FIELD4 *acctId = Field(AccountsTable, "ACCT_ID");
  if (acctId == nullptr) return 0;
  AccountId first = 0;
  Scan(AccountsTable, [&] {
    const int found = f4int(acctId);
    if (first == 0 && Account_IdValid(found)) first = found;
  });
  return first;
}
