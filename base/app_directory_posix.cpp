// App_GetDirectory on POSIX systems: the folder of the running executable.
#include "base/app_directory_internal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

// Takes the override if one is set, else reads the executable's link into the shared buffer and
// cuts it after the last slash.
const char *App_GetDirectory(const char *moduleName) {
  const char *result = nullptr;
  if (App_DirectoryFromOverride(&result)) return result;
  std::memset(g_appDirectory, 0, sizeof g_appDirectory);
  // readlink writes no terminator; the cleared last byte, kept out of its reach, supplies it.
  const ssize_t length = ::readlink("/proc/self/exe", g_appDirectory,
                                    APP_DIRECTORY_BUFFER_SIZE - 1);
  char *slash = nullptr;
  // A full 259 characters may be a path cut short, so 258 is the longest accepted.
  if (length > 0 && length < APP_DIRECTORY_BUFFER_SIZE - 1) {
    slash = std::strrchr(g_appDirectory, '/');
  }
  if (slash == nullptr) {
    std::memset(g_appDirectory, 0, sizeof g_appDirectory);
    App_ReportNoModuleName();
    return nullptr;
  }
  // "/opt/q/app" becomes "/opt/q/".
  slash[1] = '\0';
  return g_appDirectory;
}

bool App_CreateDirectory(const char *path) {
  if (path == nullptr || *path == '\0') return false;
  if (::mkdir(path, 0700) == 0) return true;
  struct stat st;
  // errno is tested before stat, which may overwrite it; an existing plain file gives false.
  return errno == EEXIST && ::stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}
