// The file layer on POSIX systems (the native build).
//
// Small writes go through a shared mapping of the file: a write is a copy
// into the page cache, which survives the process being killed. The file is
// grown in steps with space reserved on disk (so that a full disk shows as
// a failed write, not a fault on a mapped page), and the reserve beyond the
// last byte written is cut off when the file is flushed or closed. Large
// writes (a packed table's output, a batch of journal entries) and every
// write of a file opened for plain writes go to pwrite: one copy, no page
// faults. The mapping and pwrite see the same page cache. Reads always use
// pread: a mapping read past the file's end, once another program cut the
// file shorter, would give zeros or end the process with SIGBUS, where
// pread gives a short read the caller reports.
#include "storage/osfile.h"
#include "storage/osfile_sys.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <vector>

extern OsFaultHook g_osFaultHook;

namespace {
// The reserve grows by half the file, within these bounds.
const uint64_t kMinReserve = 64 * 1024;
const uint64_t kMaxReserve = 4 * 1024 * 1024;
// Writes from this size on go to pwrite rather than the mapping.
const size_t kPlainWriteFrom = 256 * 1024;

bool FaultAllows(const char *operation, const std::string &path) {
  return g_osFaultHook == nullptr || g_osFaultHook(operation, path);
}

int Fd(const OsFile *file) { return static_cast<int>(file->handle); }

void Unmap(OsFile *file) {
  if (file->map != nullptr) {
    ::munmap(file->map, static_cast<size_t>(file->reserved));
    file->map = nullptr;
  }
}

bool PwriteAll(int fd, uint64_t offset, const char *in, size_t size) {
  while (size > 0) {
    ssize_t n = ::pwrite(fd, in, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    in += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}
// Claims the disk space of the file up to want bytes (zeros past its
// size). The zeros are written: that puts the pages in the page cache, so
// the copies into the mapping later take no page reads and only minor
// faults (space allocated without being written, as fallocate does, makes
// every first touch of a page in the mapping cost about as much as the
// write it saves). false on a full disk.
bool Claim(OsFile *file, uint64_t want) {
  static const std::vector<char> zeros(1024 * 1024, 0);
  for (uint64_t at = file->reserved; at < want;) {
    size_t n = static_cast<size_t>(want - at < zeros.size() ? want - at
                                                            : zeros.size());
    if (!PwriteAll(Fd(file), at, zeros.data(), n)) return false;
    at += n;
  }
  return true;
}

// Makes the mapping cover at least end bytes; false when the file cannot
// grow (the caller then writes with pwrite, which reports the error).
bool Reserve(OsFile *file, uint64_t end) {
  if (file->map != nullptr && end <= file->reserved) return true;
  uint64_t want = file->reserved;  // a write inside the file: map it as is
  if (end > file->reserved) {
    uint64_t step = file->reserved / 2;
    if (step < kMinReserve) step = kMinReserve;
    if (step > kMaxReserve) step = kMaxReserve;
    want = file->reserved + step;
    if (want < end + kMinReserve) want = end + kMinReserve;
    want = (want + 65535) & ~static_cast<uint64_t>(65535);
  }
  if (want > static_cast<uint64_t>(SIZE_MAX / 2)) return false;
  if (want > file->reserved && !Claim(file, want)) {
    if (::ftruncate(Fd(file), static_cast<off_t>(file->size)) != 0) {
      // The partial reserve stays until the close cuts it.
    }
    Unmap(file);
    file->reserved = file->size;
    return false;
  }
#ifdef __linux__
  // Growing the mapping keeps the pages it has mapped (reads and writes of
  // them later take no page faults).
  if (file->map != nullptr) {
    void *moved = ::mremap(file->map, static_cast<size_t>(file->reserved),
                           static_cast<size_t>(want), MREMAP_MAYMOVE);
    if (moved != MAP_FAILED) {
      file->map = moved;
      file->reserved = want;
      return true;
    }
  }
#endif
  Unmap(file);
  void *map = ::mmap(nullptr, static_cast<size_t>(want), PROT_READ | PROT_WRITE,
                     MAP_SHARED, Fd(file), 0);
  if (map == MAP_FAILED) {
    file->reserved = want;
    return false;
  }
  file->map = map;
  file->reserved = want;
  return true;
}

}  // namespace

bool Os_Open(OsFile *file, const std::string &path, OsOpenMode mode) {
  int flags = O_RDWR;
  if (mode == OS_OPEN_READONLY) flags = O_RDONLY;
  if (mode == OS_CREATE_TRUNCATE) {
    if (!FaultAllows("create", path)) return false;
    flags = O_RDWR | O_CREAT | O_TRUNC;
  }
  int fd;
  do {
    fd = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  file->handle = fd;
  file->path = path;
  file->map = nullptr;
  file->size = static_cast<uint64_t>(st.st_size);
  file->reserved = file->size;
  file->plainWrites = false;
  if (mode == OS_CREATE_TRUNCATE) Os_ReportChange("create", path);
  return true;
}

void OsSys_Close(OsFile *file) {
  if (!Os_IsOpen(file)) return;
  Unmap(file);
  if (file->reserved != file->size) {
    if (::ftruncate(Fd(file), static_cast<off_t>(file->size)) != 0) {
      // The reserve stays; the file's contents up to size are intact.
    }
  }
  ::close(Fd(file));
  file->handle = -1;
  file->reserved = 0;
  file->size = 0;
}

bool OsSys_ReadAt(OsFile *file, uint64_t offset, void *buffer, size_t size) {
  if (!Os_IsOpen(file)) return false;
  if (offset > file->size || size > file->size - offset) return false;
  char *out = static_cast<char *>(buffer);
  while (size > 0) {
    ssize_t n = ::pread(Fd(file), out, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

namespace {
// A write the fault hook allowed: into the mapping when it is small, else
// with pwrite.
bool WriteBytes(OsFile *file, uint64_t offset, const void *buffer,
                size_t size) {
  uint64_t end = offset + size;
  bool plain = file->plainWrites || size >= kPlainWriteFrom;
  if (!plain && Reserve(file, end)) {
    std::memcpy(static_cast<char *>(file->map) + offset, buffer, size);
  } else {
    // A mapping never reaches past the reserve: one a write grows the file
    // beyond goes (the next mapped write maps the file again).
    if (end > file->reserved) Unmap(file);
    if (!PwriteAll(Fd(file), offset, static_cast<const char *>(buffer), size)) {
      return false;
    }
  }
  if (end > file->size) file->size = end;
  if (file->size > file->reserved) file->reserved = file->size;
  Os_ReportChange("write", file->path, nullptr, offset, buffer, size);
  return true;
}
}  // namespace

namespace {
// Writes parts with pwritev, straight from where they are (a packed
// table's runs of live records); false when a part is zeros (the caller
// then joins them) or the write fails.
bool PwriteParts(OsFile *file, uint64_t offset, const OsPart *parts,
                 size_t count) {
  std::vector<struct iovec> iov;
  iov.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    if (parts[i].bytes == nullptr) return false;
    if (parts[i].size == 0) continue;
    iov.push_back({const_cast<void *>(parts[i].bytes), parts[i].size});
  }
  uint64_t end = offset;
  for (const struct iovec &v : iov) end += v.iov_len;
  // A mapping never reaches past the reserve (as in WriteBytes).
  if (end > file->reserved) Unmap(file);
  size_t next = 0;
  while (next < iov.size()) {
    int n =
        static_cast<int>(iov.size() - next < 1024 ? iov.size() - next : 1024);
    ssize_t put =
        ::pwritev(Fd(file), &iov[next], n, static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    offset += static_cast<uint64_t>(put);
    // Past the parts written whole; the rest of a part cut short.
    size_t left = static_cast<size_t>(put);
    while (next < iov.size() && left >= iov[next].iov_len) {
      left -= iov[next].iov_len;
      ++next;
    }
    if (left > 0) {
      iov[next].iov_base = static_cast<char *>(iov[next].iov_base) + left;
      iov[next].iov_len -= left;
    }
  }
  return true;
}
}  // namespace

bool OsSys_WriteAt(OsFile *file, uint64_t offset, const void *buffer,
                   size_t size) {
  if (!Os_IsOpen(file)) return false;
  if (!FaultAllows("write", file->path)) return false;
  return WriteBytes(file, offset, buffer, size);
}

namespace {
// A write of parts reaches the change hook as one change, its bytes joined.
void ReportParts(OsFile *file, uint64_t offset, const OsPart *parts,
                 size_t count) {
  if (!Os_ChangeHookSet()) return;
  std::string joined;
  Os_JoinParts(parts, count, &joined);
  Os_ReportChange("write", file->path, nullptr, offset, joined.data(),
                  joined.size());
}
}  // namespace

bool OsSys_WriteParts(OsFile *file, uint64_t offset, const OsPart *parts,
                      size_t count) {
  if (!Os_IsOpen(file)) return false;
  if (!FaultAllows("write", file->path)) return false;
  size_t total = 0;
  for (size_t i = 0; i < count; ++i) total += parts[i].size;
  bool plain = file->plainWrites || total >= kPlainWriteFrom;
  if (plain && PwriteParts(file, offset, parts, count)) {
    uint64_t end = offset + total;
    if (end > file->size) file->size = end;
    if (file->size > file->reserved) file->reserved = file->size;
    ReportParts(file, offset, parts, count);
    return true;
  }
  if (plain || !Reserve(file, offset + total)) {
    std::string joined;
    Os_JoinParts(parts, count, &joined);
    return WriteBytes(file, offset, joined.data(), joined.size());
  }
  // Each part copied into the mapping where it goes.
  char *at = static_cast<char *>(file->map) + offset;
  for (size_t i = 0; i < count; ++i) {
    if (parts[i].bytes == nullptr) {
      std::memset(at, 0, parts[i].size);
    } else {
      std::memcpy(at, parts[i].bytes, parts[i].size);
    }
    at += parts[i].size;
  }
  uint64_t end = offset + total;
  if (end > file->size) file->size = end;
  ReportParts(file, offset, parts, count);
  return true;
}

bool OsSys_Size(OsFile *file, uint64_t *size) {
  if (!Os_IsOpen(file)) return false;
  *size = file->size;
  return true;
}

bool OsSys_Refresh(OsFile *file) {
  if (!Os_IsOpen(file)) return false;
  struct stat st;
  if (::fstat(Fd(file), &st) != 0) return false;
  if (file->map == nullptr && file->reserved == file->size) {
    file->size = static_cast<uint64_t>(st.st_size);
    file->reserved = file->size;
  }
  return true;
}

void OsSys_StartWriteBack(OsFile *file, uint64_t offset, uint64_t size) {
#if defined(__linux__)
  if (Os_IsOpen(file)) {
    ::sync_file_range(Fd(file), static_cast<off_t>(offset),
                      static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
  }
#else
  (void)file;
  (void)offset;
  (void)size;
#endif
}

bool OsSys_LengthNow(OsFile *file, uint64_t *length) {
  struct stat st;
  if (!Os_IsOpen(file) || ::fstat(Fd(file), &st) != 0) return false;
  *length = static_cast<uint64_t>(st.st_size);
  return true;
}

namespace {
std::string IdentityOf(const struct stat &st) {
  return std::to_string(static_cast<unsigned long long>(st.st_dev)) + ":" +
         std::to_string(static_cast<unsigned long long>(st.st_ino));
}
}  // namespace

bool Os_Identity(OsFile *file, std::string *id) {
  struct stat st;
  if (!Os_IsOpen(file) || ::fstat(Fd(file), &st) != 0) return false;
  *id = IdentityOf(st);
  return true;
}

bool Os_PathIdentity(const std::string &path, std::string *id) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  *id = IdentityOf(st);
  return true;
}

bool OsSys_Truncate(OsFile *file, uint64_t size) {
  if (!Os_IsOpen(file)) return false;
  if (!FaultAllows("truncate", file->path)) return false;
  Unmap(file);
  if (::ftruncate(Fd(file), static_cast<off_t>(size)) != 0) return false;
  file->size = size;
  file->reserved = size;
  Os_ReportChange("truncate", file->path, nullptr, 0, nullptr, size);
  return true;
}

bool OsSys_Sync(OsFile *file) {
  if (!Os_IsOpen(file)) return false;
  if (!FaultAllows("sync", file->path)) return false;
    // The reserve is cut first, so that the disk gets only the real bytes.
    // (On Linux fdatasync also writes the pages changed through the mapping;
    // elsewhere msync does.)
#ifndef __linux__
  if (file->map != nullptr &&
      ::msync(file->map, static_cast<size_t>(file->size), MS_SYNC) != 0) {
    return false;
  }
#endif
  if (file->reserved > file->size) {
    Unmap(file);
    if (::ftruncate(Fd(file), static_cast<off_t>(file->size)) != 0) {
      return false;
    }
    file->reserved = file->size;
  }
  if (::fdatasync(Fd(file)) != 0) return false;
  Os_ReportChange("sync", file->path);
  return true;
}

bool Os_Exists(const std::string &path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool Os_Remove(const std::string &path) {
  if (::unlink(path.c_str()) != 0) return false;
  Os_ReportChange("remove", path);
  return true;
}

bool Os_Replace(const std::string &from, const std::string &to) {
  if (!FaultAllows("replace", to)) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  Os_ReportChange("replace", from, &to);
  return true;
}

bool Os_SyncDirectory(const std::string &directory) {
  std::string dir = directory.empty() ? "." : directory;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  if (ok) Os_ReportChange("syncdir", dir);
  return ok;
}

namespace {
// Open file description locks belong to the handle, not to the process, so
// a second handle of the same process is refused too.
#ifdef F_OFD_SETLK
const int kLockCommand = F_OFD_SETLK;
#else
const int kLockCommand = F_SETLK;
#endif
const off_t kLockByte = static_cast<off_t>(1) << 32;

bool SetLock(OsFile *file, short type) {
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = kLockByte;
  lock.l_len = 1;
  return ::fcntl(Fd(file), kLockCommand, &lock) == 0;
}
}  // namespace

bool Os_TryLock(OsFile *file) {
  return Os_IsOpen(file) && SetLock(file, F_WRLCK);
}

void Os_Unlock(OsFile *file) {
  if (Os_IsOpen(file)) SetLock(file, F_UNLCK);
}
