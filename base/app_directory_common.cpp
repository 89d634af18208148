// The directory override shared by both versions of App_GetDirectory.
#include "base/app_directory_internal.h"

#include <cstring>
#include <string>

namespace {
// Function-local, so that it is usable during static initialisation too.
std::string &Override() {
  static std::string directory;
  return directory;
}
}  // namespace

char g_appDirectory[APP_DIRECTORY_BUFFER_SIZE];

void App_SetDirectoryOverride(const char *directory) {
  Override() = directory != nullptr ? directory : "";
}

bool App_DirectoryFromOverride(const char **result) {
  const std::string &directory = Override();
  if (directory.empty()) return false;
  std::memset(g_appDirectory, 0, sizeof g_appDirectory);
  if (directory.size() >= sizeof g_appDirectory) {
    App_ReportNoModuleName();
    *result = nullptr;
    return true;
  }
  // It fits with its terminator (checked above).
  std::memcpy(g_appDirectory, directory.c_str(), directory.size() + 1);
  *result = g_appDirectory;
  return true;
}

void App_ReportNoModuleName() {
  Ui_MessageBox("Could not obtain the Module name for the Application.",
                nullptr, UI_MB_OK);
}
