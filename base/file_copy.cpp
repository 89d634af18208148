// Whole-file copies and comparisons in pieces of a megabyte.
#include "base/file_copy.h"

#include "base/app_directory.h"
#include "base/folders.h"
#include "storage/osfile.h"

#include <vector>

namespace {
const size_t kPiece = 1 << 20;

bool CopyOpen(OsFile *in, OsFile *out) {
  uint64_t size = 0;
  if (!Os_Size(in, &size)) return false;
  // The buffer never exceeds the file: 300 bytes get a 300-byte buffer, and an empty file skips
  // the loop and goes straight to the flush.
  std::vector<char> piece(static_cast<size_t>(size < kPiece ? size : kPiece));
  for (uint64_t offset = 0; offset < size;) {
    const size_t n = static_cast<size_t>(
        size - offset < piece.size() ? size - offset : piece.size());
    if (!Os_ReadAt(in, offset, piece.data(), n) ||
        !Os_WriteAt(out, offset, piece.data(), n))
      return false;
    offset += n;
  }
  // A failed flush counts as a failed copy, so File_Copy then removes the target.
  return Os_Sync(out);
}
}  // namespace

bool File_Copy(const std::string &from, const std::string &to) {
  OsFile in;
  if (!Os_Open(&in, from, OS_OPEN_READONLY)) return false;
  OsFile out;
  if (!Os_Open(&out, to, OS_CREATE_TRUNCATE)) {
    Os_Close(&in);
    return false;
  }
  out.plainWrites = true;
  const bool copied = CopyOpen(&in, &out);
  Os_Close(&in);
  Os_Close(&out);
  // Comes after both closes, since some systems refuse to delete an open file.
  if (!copied) Os_Remove(to);
  return copied;
}

bool File_SameBytes(const std::string &a, const std::string &b) {
  OsFile fa;
  OsFile fb;
  uint64_t sa = 0;
  uint64_t sb = 0;
  // The chain stops at the first failure, and files of different sizes are told apart without
  // reading their contents.
  bool same = Os_Open(&fa, a, OS_OPEN_READONLY) &&
              Os_Open(&fb, b, OS_OPEN_READONLY) && Os_Size(&fa, &sa) &&
              Os_Size(&fb, &sb) && sa == sb;
  std::vector<char> pa;
  std::vector<char> pb;
  for (uint64_t offset = 0; same && offset < sa;) {
    const size_t n =
        static_cast<size_t>(sa - offset < kPiece ? sa - offset : kPiece);
    // Sized to the piece, so that a shorter last one is compared without bytes left from the one
    // before.
    pa.resize(n);
    pb.resize(n);
    same = Os_ReadAt(&fa, offset, pa.data(), n) &&
           Os_ReadAt(&fb, offset, pb.data(), n) && pa == pb;
    offset += n;
  }
  Os_Close(&fa);
  Os_Close(&fb);
  return same;
}

bool Folder_RemoveTree(const std::string &path) {
  std::vector<FolderEntry> entries;
  // A folder that is already gone counts as removed.
  if (!Folder_List(path, &entries)) return !Folder_Exists(path);
  bool ok = true;
  for (const FolderEntry &entry : entries) {
    const std::string full = path + App_PathSeparator() + entry.name;
    // The removal stands before "&& ok" so that one failure does not keep the remaining entries
    // from being tried.
    ok = (entry.folder ? Folder_RemoveTree(full) : Os_Remove(full)) && ok;
  }
  return Folder_Remove(path) && ok;
}
