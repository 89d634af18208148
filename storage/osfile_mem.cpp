// The file layer in memory, for the fuzz build only (in place of the POSIX
// layer): files are byte vectors kept by path for the life of the process,
// so that a fuzz input is opened, changed and checked without a call into
// the system. It keeps the semantics the engine relies on:
//  - a path names one file; an open handle keeps its file when the path is
//    removed or another file replaces it (as POSIX does);
//  - reads past the end are short (false), writes grow the file with zeros;
//  - the liveness lock belongs to one handle and goes with its close;
//  - the fault and change hooks are asked and told as by the POSIX layer.
// A flush does nothing but tell the change hook: memory survives no cut.
#include "storage/osfile.h"
#include "storage/osfile_sys.h"

#include <cstring>
#include <map>
#include <memory>
#include <vector>

extern OsFaultHook g_osFaultHook;

namespace {
struct MemFile {
  std::vector<char> bytes;
  intptr_t lockOwner = -1;  // the handle holding the liveness lock
};

struct MemHandle {
  std::shared_ptr<MemFile> file;
  bool writable = false;
};

std::map<std::string, std::shared_ptr<MemFile>> &Files() {
  static std::map<std::string, std::shared_ptr<MemFile>> files;
  return files;
}

std::map<intptr_t, MemHandle> &Handles() {
  static std::map<intptr_t, MemHandle> handles;
  return handles;
}

bool FaultAllows(const char *operation, const std::string &path) {
  return g_osFaultHook == nullptr || g_osFaultHook(operation, path);
}

MemHandle *HandleOf(const OsFile *file) {
  if (!Os_IsOpen(file)) return nullptr;
  auto at = Handles().find(file->handle);
  return at == Handles().end() ? nullptr : &at->second;
}

std::string IdentityOf(const MemFile *file) {
  return "mem:" + std::to_string(reinterpret_cast<uintptr_t>(file));
}
}  // namespace

bool Os_Open(OsFile *file, const std::string &path, OsOpenMode mode) {
  auto found = Files().find(path);
  std::shared_ptr<MemFile> target;
  if (mode == OS_CREATE_TRUNCATE) {
    if (!FaultAllows("create", path)) return false;
    if (found == Files().end()) {
      target = std::make_shared<MemFile>();
      Files()[path] = target;
    } else {
      target = found->second;
      target->bytes.clear();
    }
  } else {
    if (found == Files().end()) return false;
    target = found->second;
  }
  static intptr_t next = 0;
  const intptr_t handle = ++next;
  Handles()[handle] = MemHandle{target, mode != OS_OPEN_READONLY};
  file->handle = handle;
  file->path = path;
  file->map = nullptr;
  file->size = target->bytes.size();
  file->reserved = file->size;
  file->plainWrites = false;
  if (mode == OS_CREATE_TRUNCATE) Os_ReportChange("create", path);
  return true;
}

void OsSys_Close(OsFile *file) {
  MemHandle *h = HandleOf(file);
  if (h != nullptr && h->file->lockOwner == file->handle)
    h->file->lockOwner = -1;
  Handles().erase(file->handle);
  file->handle = -1;
  file->size = 0;
  file->reserved = 0;
}

bool OsSys_ReadAt(OsFile *file, uint64_t offset, void *buffer, size_t size) {
  MemHandle *h = HandleOf(file);
  if (h == nullptr) return false;
  const std::vector<char> &bytes = h->file->bytes;
  if (offset > bytes.size() || size > bytes.size() - offset) return false;
  if (size > 0) std::memcpy(buffer, bytes.data() + offset, size);
  return true;
}

bool OsSys_WriteAt(OsFile *file, uint64_t offset, const void *buffer,
                   size_t size) {
  MemHandle *h = HandleOf(file);
  if (h == nullptr || !h->writable) return false;
  if (!FaultAllows("write", file->path)) return false;
  // Beyond what a table, memo or index file may grow to in a fuzz run.
  if (offset > (uint64_t(1) << 32) || size > (uint64_t(1) << 32)) return false;
  std::vector<char> &bytes = h->file->bytes;
  if (bytes.size() < offset + size)
    bytes.resize(static_cast<size_t>(offset + size), '\0');
  if (size > 0) std::memcpy(bytes.data() + offset, buffer, size);
  file->size = bytes.size();
  file->reserved = file->size;
  Os_ReportChange("write", file->path, nullptr, offset, buffer, size);
  return true;
}

bool OsSys_WriteParts(OsFile *file, uint64_t offset, const OsPart *parts,
                      size_t count) {
  std::string joined;
  Os_JoinParts(parts, count, &joined);
  return OsSys_WriteAt(file, offset, joined.data(), joined.size());
}

bool OsSys_Size(OsFile *file, uint64_t *size) {
  MemHandle *h = HandleOf(file);
  if (h == nullptr) return false;
  *size = h->file->bytes.size();
  return true;
}

bool OsSys_Refresh(OsFile *file) { return HandleOf(file) != nullptr; }

// Nothing to ask of the system: the flush writes what is left.
void OsSys_StartWriteBack(OsFile *file, uint64_t offset, uint64_t size) {
  (void)file;
  (void)offset;
  (void)size;
}

bool OsSys_LengthNow(OsFile *file, uint64_t *length) {
  return OsSys_Size(file, length);
}

bool Os_Identity(OsFile *file, std::string *id) {
  MemHandle *h = HandleOf(file);
  if (h == nullptr) return false;
  *id = IdentityOf(h->file.get());
  return true;
}

bool Os_PathIdentity(const std::string &path, std::string *id) {
  auto found = Files().find(path);
  if (found == Files().end()) return false;
  *id = IdentityOf(found->second.get());
  return true;
}

bool OsSys_Truncate(OsFile *file, uint64_t size) {
  MemHandle *h = HandleOf(file);
  if (h == nullptr || !h->writable) return false;
  if (!FaultAllows("truncate", file->path)) return false;
  if (size > (uint64_t(1) << 32)) return false;
  h->file->bytes.resize(static_cast<size_t>(size), '\0');
  file->size = size;
  file->reserved = size;
  Os_ReportChange("truncate", file->path, nullptr, 0, nullptr, size);
  return true;
}

bool OsSys_Sync(OsFile *file) {
  if (HandleOf(file) == nullptr) return false;
  if (!FaultAllows("sync", file->path)) return false;
  Os_ReportChange("sync", file->path);
  return true;
}

bool Os_Exists(const std::string &path) {
  return Files().find(path) != Files().end();
}

bool Os_WriteRefused(const std::string &) { return false; }

bool Os_Remove(const std::string &path) {
  if (Files().erase(path) == 0) return false;
  Os_ReportChange("remove", path);
  return true;
}

bool Os_Replace(const std::string &from, const std::string &to) {
  if (!FaultAllows("replace", to)) return false;
  auto found = Files().find(from);
  if (found == Files().end()) return false;
  std::shared_ptr<MemFile> moved = found->second;
  Files().erase(found);
  Files()[to] = moved;
  Os_ReportChange("replace", from, &to);
  return true;
}

bool Os_SyncDirectory(const std::string &directory) {
  Os_ReportChange("syncdir", directory);
  return true;
}

bool Os_TryLock(OsFile *file) {
  MemHandle *h = HandleOf(file);
  if (h == nullptr) return false;
  if (h->file->lockOwner != -1 && h->file->lockOwner != file->handle)
    return false;
  h->file->lockOwner = file->handle;
  return true;
}

void Os_Unlock(OsFile *file) {
  MemHandle *h = HandleOf(file);
  if (h != nullptr && h->file->lockOwner == file->handle)
    h->file->lockOwner = -1;
}
