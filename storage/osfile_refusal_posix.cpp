// Os_WriteRefused on POSIX: the open's own error says whether the system
// refuses writing (permissions, an immutable file, a read-only mount).
#include "storage/osfile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

bool Os_WriteRefused(const std::string &path) {
  int fd;
  do {
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd >= 0) {
    ::close(fd);
    return false;
  }
  return errno == EACCES || errno == EPERM || errno == EROFS;
}
