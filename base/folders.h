// The entries of a folder, and removing or renaming one: what backups and
// restore need beyond the engine's file layer (storage/osfile.h), with a
// POSIX and a Win32 version.
#ifndef QUORVANE_BASE_FOLDERS_H
#define QUORVANE_BASE_FOLDERS_H

#include <string>
#include <vector>

struct FolderEntry {
  std::string name;  // without the folder
  bool folder;       // a folder, else a file (or anything else)
};

// The entries of the folder at path, "." and ".." left out, sorted by name
// (byte order). False, with entries emptied, when it cannot be read.
bool Folder_List(const std::string &path, std::vector<FolderEntry> *entries);

// Removes an empty folder; false when it is not there or not empty.
bool Folder_Remove(const std::string &path);

// Gives the folder (or file) from the name to, which must not exist yet;
// both in the same folder. The new name is on the disk when the parent
// folder is flushed (Os_SyncDirectory).
bool Folder_Rename(const std::string &from, const std::string &to);

// Whether path names a folder.
bool Folder_Exists(const std::string &path);

#endif
