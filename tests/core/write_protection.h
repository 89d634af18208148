// A file made write-protected for the test's user while an object lives.
#ifndef QUORVANE_TESTS_CORE_WRITE_PROTECTION_H
#define QUORVANE_TESTS_CORE_WRITE_PROTECTION_H

#include "storage/osfile.h"

#include <cstdlib>
#include <filesystem>
#include <string>

// Makes a file write-protected for this user while it lives: by its
// permission bits, or where they do not stop this user (root), by the
// immutable attribute when the system allows it. protectedNow() says
// whether either worked.
class WriteProtection {
 public:
  explicit WriteProtection(const std::string &path) : path_(path) {
    namespace fs = std::filesystem;
    fs::permissions(path_,
                    fs::perms::owner_write | fs::perms::group_write |
                        fs::perms::others_write,
                    fs::perm_options::remove);
#ifndef _WIN32
    if (!protectedNow()) {
      immutable_ =
          std::system(("chattr +i '" + path_ + "' 2>/dev/null").c_str()) == 0;
    }
#endif
  }
  ~WriteProtection() { Lift(); }
  WriteProtection(const WriteProtection &) = delete;
  WriteProtection &operator=(const WriteProtection &) = delete;
  bool protectedNow() const {
    OsFile probe;
    if (!Os_Open(&probe, path_, OS_OPEN_READWRITE)) return true;
    Os_Close(&probe);
    return false;
  }
  void Lift() {
#ifndef _WIN32
    if (immutable_ &&
        std::system(("chattr -i '" + path_ + "' 2>/dev/null").c_str()) == 0) {
      immutable_ = false;
    }
#endif
    std::filesystem::permissions(path_, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);
  }

 private:
  std::string path_;
  bool immutable_ = false;
};

#endif
