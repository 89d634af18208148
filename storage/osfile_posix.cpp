// The file layer on POSIX systems (the native build).
#include "storage/osfile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

extern OsFaultHook g_osFaultHook;

namespace {
bool FaultAllows(const char *operation, const std::string &path) {
  return g_osFaultHook == nullptr || g_osFaultHook(operation, path);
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
  return true;
}

void Os_Close(OsFile *file) {
  if (!Os_IsOpen(file)) return;
  ::close(static_cast<int>(file->handle));
  file->handle = -1;
}

bool Os_ReadAt(OsFile *file, uint64_t offset, void *buffer, size_t size) {
  if (!Os_IsOpen(file)) return false;
  char *out = static_cast<char *>(buffer);
  while (size > 0) {
    ssize_t n = ::pread(static_cast<int>(file->handle), out, size,
                        static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

bool Os_WriteAt(OsFile *file, uint64_t offset, const void *buffer,
                size_t size) {
  if (!Os_IsOpen(file)) return false;
  if (!FaultAllows("write", file->path)) return false;
  const char *in = static_cast<const char *>(buffer);
  while (size > 0) {
    ssize_t n = ::pwrite(static_cast<int>(file->handle), in, size,
                         static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    in += n;
    size -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

bool Os_Size(OsFile *file, uint64_t *size) {
  if (!Os_IsOpen(file)) return false;
  struct stat st;
  if (fstat(static_cast<int>(file->handle), &st) != 0) return false;
  *size = static_cast<uint64_t>(st.st_size);
  return true;
}

bool Os_Truncate(OsFile *file, uint64_t size) {
  if (!Os_IsOpen(file)) return false;
  if (!FaultAllows("truncate", file->path)) return false;
  return ::ftruncate(static_cast<int>(file->handle),
                     static_cast<off_t>(size)) == 0;
}

bool Os_Sync(OsFile *file) {
  if (!Os_IsOpen(file)) return false;
  if (!FaultAllows("sync", file->path)) return false;
  return ::fdatasync(static_cast<int>(file->handle)) == 0;
}

bool Os_Exists(const std::string &path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

bool Os_Remove(const std::string &path) { return ::unlink(path.c_str()) == 0; }

bool Os_Replace(const std::string &from, const std::string &to) {
  if (!FaultAllows("replace", to)) return false;
  return ::rename(from.c_str(), to.c_str()) == 0;
}

bool Os_SyncDirectory(const std::string &directory) {
  std::string dir = directory.empty() ? "." : directory;
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}
