// Files and folders made for the person alone: an export holds every
// secret as typed, a backup copy every table. Everything that makes one
// goes through these two calls, so that the access they get is decided in
// one place.
//
// POSIX: a folder is made 0700, a file 0600.
// Windows: a folder gets the protected access list of the account's folder
// (the current user, SYSTEM and Administrators), a file one for the current
// user and SYSTEM alone (file_access.h); on a file system that keeps no
// access lists they take what the folder above gives.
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
