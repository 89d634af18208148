// Files and folders made for the person alone: an export holds every
// secret as typed, a backup copy every table. Everything that makes one
// goes through these two calls, so that the access they get is decided in
// one place.
//
// POSIX: a folder is made 0700, a file 0600.
// Windows: the folder or file takes the access its parent folder gives it
// (the account's folder gives the same); a protected access list for the
// current user and SYSTEM belongs here, once the program has one.
#ifndef QUORVANE_BASE_PRIVATE_FILES_H
#define QUORVANE_BASE_PRIVATE_FILES_H

#include <string>

// Makes one folder (its parent must exist); true when it was made or is a
// folder already (an existing folder keeps the access it has).
bool Private_CreateFolder(const std::string &path);

// Makes a new, empty file; false when something of that name exists or the
// file cannot be made. The caller then opens it for writing.
bool Private_CreateFile(const std::string &path);

#endif
