// Who can read a file or folder of the program, and making one private.
//
// The stored tables are not encrypted (passwords are only scrambled and
// every other field is kept as typed), so the access rights of the files
// are what keeps other people out. This module reads them and narrows them:
//  Windows: the access list (DACL). "Others" are everyone but the current
//    Windows user, SYSTEM and (in the wider scope) the Administrators
//    group. A private list is protected (it takes nothing from the folder
//    above) and holds exactly those entries with full access; a folder's
//    entries are inherited by what is made in it later.
//  POSIX: the mode bits. Others are the file's group (by name) and
//    everyone ("Everyone"); a private file is 0600, a private folder 0700.
//
// Invariants:
//  - A change is read back; only a list that reads back private is called
//    private. Whatever else the caller is told says what the list still
//    allows.
//  - A change never leaves a file more open than it was found: when the
//    read-back grants anybody something the old list did not, the old list
//    (or mode) is put back.
//  - A file system that takes a list without keeping it (FAT, a share that
//    refuses, Wine) is found out on a scratch file before the real ones are
//    touched, and is reported as keeping no access lists.
//  - Every call into the system goes through the platform's seam
//    (file_access_w32.h, file_access_posix.h), which tests replace.
#ifndef QUORVANE_BASE_FILE_ACCESS_H
#define QUORVANE_BASE_FILE_ACCESS_H

#include <string>
#include <vector>

// Who besides the current user counts as the owner's side.
enum AccessScope {
  ACCESS_SCOPE_ADMINS,  // the current user, SYSTEM and Administrators
  ACCESS_SCOPE_USER     // the current user and SYSTEM only
};

enum AccessState {
  ACCESS_PRIVATE,   // nobody outside the scope can read it
  ACCESS_SHARED,    // readers (or inherits) says who else can
  ACCESS_NO_LISTS,  // its file system keeps no access lists
  ACCESS_UNKNOWN    // its list could not be read or changed (error)
};

struct AccessReport {
  AccessState state = ACCESS_UNKNOWN;
  std::string path;  // the path reported on
  // ACCESS_SHARED: the names of those who can read it, in the order the
  // list gives them, each once ("Everyone", "Users", "Authenticated
  // Users", a user's name, or a SID where no name is known).
  std::vector<std::string> readers;
  // ACCESS_SHARED (Windows): the list is not protected, so it still takes
  // entries from the folder above.
  bool inherits = false;
  // ACCESS_UNKNOWN: the system's error code.
  unsigned long error = 0;
};

// Who outside scope can read path.
AccessReport Access_ReadReaders(const std::string &path, AccessScope scope);

// The reports on folder and on every entry directly inside it, the folder
// first.
std::vector<AccessReport> Access_ReadFolderReaders(const std::string &folder,
                                                   AccessScope scope);

// Makes path (a file or a folder) private to scope, then reads it back.
// The result is ACCESS_PRIVATE only when the read-back is private.
AccessReport Access_MakePrivate(const std::string &path, AccessScope scope);

// Makes folder and every entry directly inside it private (a flat walk, as
// the account's directory is flat). The result is ACCESS_PRIVATE when all
// of them are; otherwise the report of the first that is not (every entry
// is still tried).
AccessReport Access_MakeFolderPrivate(const std::string &folder,
                                      AccessScope scope);

// Creates folder private to scope from the start (so that files made in it
// inherit the list), or, when it exists already, makes it and its entries
// private. A file system that keeps no lists gets a plain folder
// (ACCESS_NO_LISTS). A folder that could not be made is ACCESS_UNKNOWN.
AccessReport Access_CreatePrivateFolder(const std::string &folder,
                                        AccessScope scope);

// What a report still allows, as the end of a sentence: "Everyone and
// Users can still read them", "they still take their access from the
// folder above", "their file system keeps no access lists", "their access
// list could not be read or changed (system error 5)". Empty for
// ACCESS_PRIVATE.
std::string Access_StillAllowedText(const AccessReport &report);

// "The files of <name> could not be made private: <what the list still
// allows>." Empty for ACCESS_PRIVATE.
std::string Access_PrivateFailureText(const std::string &name,
                                      const AccessReport &report);

// The names joined for a sentence: "Everyone", "Everyone and Users",
// "Everyone, Users and bob".
std::string Access_JoinNames(const std::vector<std::string> &names);

#endif
