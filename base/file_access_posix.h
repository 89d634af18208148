// The seam of the access module on POSIX systems: every call it makes into
// the system, so that tests can record them and answer for the system.
#ifndef QUORVANE_BASE_FILE_ACCESS_POSIX_H
#define QUORVANE_BASE_FILE_ACCESS_POSIX_H

#include <sys/stat.h>
#include <sys/types.h>

#include <string>
#include <vector>

struct AccessSystemPosix {
  // stat(2): 0, or -1 with errno set.
  int (*statPath)(const char *path, struct stat *st);
  // chmod(2): 0, or -1 with errno set.
  int (*changeMode)(const char *path, mode_t mode);
  // mkdir(2): 0, or -1 with errno set.
  int (*makeFolder)(const char *path, mode_t mode);
  // geteuid(2).
  uid_t (*currentUser)();
  // The name of a user or group; false when none is known.
  bool (*userName)(uid_t uid, std::string *name);
  bool (*groupName)(gid_t gid, std::string *name);
  // The names of the entries directly inside folder ("." and ".." left
  // out); empty when it cannot be read.
  std::vector<std::string> (*listFolder)(const char *folder);
};

// The system's own calls.
const AccessSystemPosix &Access_PosixSystem();
// Replaces the seam (tests); returns the one in use before.
AccessSystemPosix Access_SetPosixSystem(const AccessSystemPosix &system);

#endif
