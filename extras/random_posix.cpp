// The random source on POSIX systems: getrandom, or /dev/urandom where the
// kernel lacks it.
#include "extras/random_source.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

namespace {

// Fills a caller's buffer with kernel random bytes, looping because either call may deliver fewer
// bytes than asked or be interrupted by a signal; the device is read only when getrandom reports
// ENOSYS.
bool Random_FillFromDevice(unsigned char *bytes, std::size_t count) {
  int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::size_t done = 0;
  while (done < count) {
    ssize_t got = read(fd, bytes + done, count - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  close(fd);
  return done == count;
}

}  // namespace

bool Random_FillSystem(unsigned char *bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t got = getrandom(bytes + done, count - done, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      // The device path starts again at bytes[0], so whatever done already counted is overwritten.
      if (errno == ENOSYS) return Random_FillFromDevice(bytes, count);
      return false;
    }
    done += static_cast<std::size_t>(got);
  }
  return true;
}
