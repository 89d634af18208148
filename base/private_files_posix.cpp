// Files and folders for the person alone on POSIX systems: mode 0700 and
// 0600 from the moment they exist.
#include "base/private_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool Private_CreateFolder(const std::string &path) {
  if (path.empty()) return false;
  if (::mkdir(path.c_str(), 0700) == 0) return true;
  struct stat st;
  return errno == EEXIST && ::stat(path.c_str(), &st) == 0 &&
         S_ISDIR(st.st_mode);
}

bool Private_CreateFile(const std::string &path) {
  if (path.empty()) return false;
  int fd;
  do {
    fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  return ::close(fd) == 0;
}
