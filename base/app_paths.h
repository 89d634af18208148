// The paths the program forms below AppDirectory, and their length limit.
//
// Every path the program and the table engine form must fit in 259
// characters (the platform's 260-byte MAX_PATH with its terminator): the
// registry files, each account's directory, the section tables with their
// .dbf, .fpt and .cdx files and the engine's temporary names for pack and
// memo compression, the help table, and the names the account removal
// forms. App_DirectoryLimit is the longest AppDirectory (final separator
// included) for which all of them fit; the start-up refuses a longer one.
#ifndef QUORVANE_BASE_APP_PATHS_H
#define QUORVANE_BASE_APP_PATHS_H

#include "base/app_state.h"

#include <cstddef>
#include <string>

enum { APP_PATH_MAX = 259 };  // characters, terminator not counted
enum { ACCOUNT_ID_MAX = 9999 };

// The longest AppDirectory (in characters, its final separator included)
// the program accepts.
size_t App_DirectoryLimit();
// Whether directory (as App_GetDirectory yields it) is within the limit.
bool App_DirectoryFits(const char *directory);

// The start-up check: true when AppDirectory can be found and is within the
// limit. Otherwise the user has been told (App_GetDirectory's message, or
// "Path Too Long" with the limit) and the program cannot go on.
bool App_CheckDirectory();

// Whether id may name an account and form a path: 1 to 9999.
bool Account_IdValid(AccountId id);

// AppDirectory + name (a file of the program's directory). False, with path
// emptied, when AppDirectory is not available or the result is longer than
// APP_PATH_MAX.
bool App_FilePath(const char *name, std::string *path);
// AppDirectory + the decimal id: the account's directory, no final
// separator. False (path emptied) for an invalid id or as above.
bool App_AccountDirectory(AccountId id, std::string *path);
// The account's directory + separator + stem + the decimal id: the name
// handed to the engine for a section table (no extension). False (path
// emptied) for an invalid id, or when the name with the longest extension
// or temporary suffix the engine adds would not fit.
bool App_SectionTablePath(AccountId id, const char *stem, std::string *path);

#endif
