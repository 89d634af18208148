// The file layer on Windows (the mingw build). Files are opened with
// sharing for reading and writing, so that the program's single instance
// can reopen a table it has open.
#include "storage/osfile.h"
#include "storage/osfile_sys.h"

#include <windows.h>

extern OsFaultHook g_osFaultHook;

namespace {
bool FaultAllows(const char *operation, const std::string &path) {
  return g_osFaultHook == nullptr || g_osFaultHook(operation, path);
}

HANDLE HandleOf(const OsFile *file) {
  return reinterpret_cast<HANDLE>(file->handle);
}

bool Position(HANDLE h, uint64_t offset, OVERLAPPED *ov) {
  ZeroMemory(ov, sizeof *ov);
  ov->Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  ov->OffsetHigh = static_cast<DWORD>(offset >> 32);
  return h != INVALID_HANDLE_VALUE;
}
}  // namespace

bool Os_Open(OsFile *file, const std::string &path, OsOpenMode mode) {
  DWORD access = GENERIC_READ | GENERIC_WRITE;
  DWORD disposition = OPEN_EXISTING;
  if (mode == OS_OPEN_READONLY) access = GENERIC_READ;
  if (mode == OS_CREATE_TRUNCATE) {
    if (!FaultAllows("create", path)) return false;
    disposition = CREATE_ALWAYS;
  }
  HANDLE h = CreateFileA(path.c_str(), access,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  if (GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    return false;
  }
  file->handle = reinterpret_cast<intptr_t>(h);
  file->path = path;
  if (mode == OS_CREATE_TRUNCATE) Os_ReportChange("create", path);
  return true;
}

void OsSys_Close(OsFile *file) {
  if (!Os_IsOpen(file)) return;
  CloseHandle(HandleOf(file));
  file->handle = -1;
}

bool OsSys_ReadAt(OsFile *file, uint64_t offset, void *buffer, size_t size) {
  if (!Os_IsOpen(file)) return false;
  // Reads move the handle's file pointer and read there: a read given its
  // offset in an OVERLAPPED costs ten times as much under Wine, and reads
  // are most of the table engine's calls (one a step in a tag's order).
  // Each OsFile has its own handle, used from one thread at a time.
  char *out = static_cast<char *>(buffer);
  while (size > 0) {
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (!SetFilePointerEx(HandleOf(file), at, nullptr, FILE_BEGIN))
      return false;
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(HandleOf(file), out, chunk, &got, nullptr) || got == 0)
      return false;
    out += got;
    size -= got;
    offset += got;
  }
  return true;
}

bool OsSys_WriteAt(OsFile *file, uint64_t offset, const void *buffer,
                   size_t size) {
  if (!Os_IsOpen(file)) return false;
  if (!FaultAllows("write", file->path)) return false;
  const uint64_t start = offset;
  const size_t total = size;
  const char *in = static_cast<const char *>(buffer);
  while (size > 0) {
    OVERLAPPED ov;
    Position(HandleOf(file), offset, &ov);
    DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD put = 0;
    if (!WriteFile(HandleOf(file), in, chunk, &put, &ov) || put == 0)
      return false;
    in += put;
    size -= put;
    offset += put;
  }
  Os_ReportChange("write", file->path, nullptr, start, buffer, total);
  return true;
}

bool OsSys_WriteParts(OsFile *file, uint64_t offset, const OsPart *parts,
                      size_t count) {
  // A held run is one part already: written from where it is.
  if (count == 1 && parts[0].bytes != nullptr)
    return OsSys_WriteAt(file, offset, parts[0].bytes, parts[0].size);
  std::string joined;
  Os_JoinParts(parts, count, &joined);
  return OsSys_WriteAt(file, offset, joined.data(), joined.size());
}

bool OsSys_Size(OsFile *file, uint64_t *size) {
  if (!Os_IsOpen(file)) return false;
  LARGE_INTEGER li;
  if (!GetFileSizeEx(HandleOf(file), &li)) return false;
  *size = static_cast<uint64_t>(li.QuadPart);
  return true;
}

// Nothing to ask of the system: the flush writes what is left.
void OsSys_StartWriteBack(OsFile *file, uint64_t offset, uint64_t size) {
  (void)file;
  (void)offset;
  (void)size;
}

bool OsSys_LengthNow(OsFile *file, uint64_t *length) {
  return OsSys_Size(file, length);
}

// The size is asked of the system at every Os_Size: nothing to take again.
bool OsSys_Refresh(OsFile *file) { return Os_IsOpen(file); }

namespace {
bool IdentityOf(HANDLE h, std::string *id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(h, &info) == 0) return false;
  *id = std::to_string(info.dwVolumeSerialNumber) + ":" +
        std::to_string(info.nFileIndexHigh) + ":" +
        std::to_string(info.nFileIndexLow);
  return true;
}
}  // namespace

bool Os_Identity(OsFile *file, std::string *id) {
  return Os_IsOpen(file) && IdentityOf(HandleOf(file), id);
}

bool Os_PathIdentity(const std::string &path, std::string *id) {
  HANDLE h = CreateFileA(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = IdentityOf(h, id);
  CloseHandle(h);
  return ok;
}

bool OsSys_Truncate(OsFile *file, uint64_t size) {
  if (!Os_IsOpen(file)) return false;
  if (!FaultAllows("truncate", file->path)) return false;
  LARGE_INTEGER li;
  li.QuadPart = static_cast<LONGLONG>(size);
  if (!SetFilePointerEx(HandleOf(file), li, nullptr, FILE_BEGIN)) return false;
  if (SetEndOfFile(HandleOf(file)) == 0) return false;
  Os_ReportChange("truncate", file->path, nullptr, 0, nullptr, size);
  return true;
}

bool OsSys_Sync(OsFile *file) {
  if (!Os_IsOpen(file)) return false;
  if (!FaultAllows("sync", file->path)) return false;
  if (FlushFileBuffers(HandleOf(file)) == 0) return false;
  Os_ReportChange("sync", file->path);
  return true;
}

bool Os_Exists(const std::string &path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool Os_Remove(const std::string &path) {
  if (DeleteFileA(path.c_str()) == 0) return false;
  Os_ReportChange("remove", path);
  return true;
}

bool Os_Replace(const std::string &from, const std::string &to) {
  if (!FaultAllows("replace", to)) return false;
  if (MoveFileExA(from.c_str(), to.c_str(),
                  MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
    return false;
  }
  Os_ReportChange("replace", from, &to);
  return true;
}

// A file's entry is flushed with the file (FlushFileBuffers), and every
// replacement is written through: the folder needs no flush of its own.
bool Os_SyncDirectory(const std::string &directory) {
  Os_ReportChange("syncdir", directory);
  return true;
}

namespace {
// The byte at 4 GB: past every page a table file can have.
void LockPosition(OVERLAPPED *ov) {
  ZeroMemory(ov, sizeof *ov);
  ov->OffsetHigh = 1;
}
}  // namespace

bool Os_TryLock(OsFile *file) {
  if (!Os_IsOpen(file)) return false;
  OVERLAPPED ov;
  LockPosition(&ov);
  return LockFileEx(HandleOf(file),
                    LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                    0, &ov) != 0;
}

void Os_Unlock(OsFile *file) {
  if (!Os_IsOpen(file)) return;
  OVERLAPPED ov;
  LockPosition(&ov);
  UnlockFileEx(HandleOf(file), 0, 1, 0, &ov);
}
