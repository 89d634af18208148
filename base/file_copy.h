// Whole files and folders: copying a file durably, comparing two, removing
// a folder with its contents. Over the engine's file layer, so that its
// fault hook reaches them as it reaches the tables.
#ifndef QUORVANE_BASE_FILE_COPY_H
#define QUORVANE_BASE_FILE_COPY_H

#include <string>

// Copies from into a new file to (one there already is replaced) and
// flushes it to the disk. False when from cannot be read or to cannot be
// written whole; a part-written to is removed again.
bool File_Copy(const std::string &from, const std::string &to);

// Whether both files can be read and hold the same bytes.
bool File_SameBytes(const std::string &a, const std::string &b);

// Removes the folder with everything in it; false when something stays.
bool Folder_RemoveTree(const std::string &path);

#endif
