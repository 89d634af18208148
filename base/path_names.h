// Forming and taking apart the paths of files below the program's folder,
// with either separator.
#ifndef QUORVANE_BASE_PATH_NAMES_H
#define QUORVANE_BASE_PATH_NAMES_H

#include <string>

// folder, the platform's separator, name.
std::string Path_Join(const std::string &folder, const std::string &name);

// The part after the last separator (all of path when it has none).
std::string Path_FileName(const std::string &path);

// The part before the last separator ("" when it has none).
std::string Path_Folder(const std::string &path);

#endif
