// The directory override shared by both versions of App_GetDirectory.
#include "app/app_directory_internal.h"

#include <cstring>
#include <string>

namespace {
// Empty means no override is set; App_SetDirectoryOverride turns a null pointer into this same
// state.
std::string g_override;
}  // namespace

char g_appDirectory[APP_DIRECTORY_BUFFER_SIZE];

void App_SetDirectoryOverride(const char *directory) {
  g_override = directory != nullptr ? directory : "";
}

// True means the override settled the matter, even by failing: *result is then null. On false
// *result is left untouched.
bool App_DirectoryFromOverride(const char **result) {
  if (g_override.empty()) return false;
  std::memset(g_appDirectory, 0, sizeof g_appDirectory);
  // A text exactly as long as the buffer is refused too, as its terminating zero would not fit.
  if (g_override.size() >= sizeof g_appDirectory) {
    App_ReportNoModuleName();
    *result = nullptr;
    return true;
  }
  std::memcpy(g_appDirectory, g_override.data(), g_override.size());
  *result = g_appDirectory;
  return true;
}

void App_ReportNoModuleName() {
  Ui_MessageBox("Could not obtain the Module name for the Application.",
                nullptr, UI_MB_OK);
}
