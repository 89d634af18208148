// App_GetDirectory on Windows: the folder of the module named moduleName.
#include "base/app_directory_internal.h"

#include <windows.h>

#include <cstring>

const char *App_GetDirectory(const char *moduleName) {
  const char *result = nullptr;
  if (App_DirectoryFromOverride(&result)) return result;
  std::memset(g_appDirectory, 0, sizeof g_appDirectory);
  HMODULE module =
      moduleName != nullptr ? GetModuleHandleA(moduleName) : nullptr;
  if (module == nullptr) {
    Ui_MessageBox("Could not obtain the Module Handle for the Application.",
                  nullptr, UI_MB_OK);
    return nullptr;
  }
  const DWORD length =
      GetModuleFileNameA(module, g_appDirectory, APP_DIRECTORY_BUFFER_SIZE);
  const size_t nameLength = std::strlen(moduleName);
  // A result of the buffer's size was cut short (and may lack its
  // terminator on older systems).
  if (length == 0 || length >= APP_DIRECTORY_BUFFER_SIZE ||
      length <= nameLength) {
    std::memset(g_appDirectory, 0, sizeof g_appDirectory);
    App_ReportNoModuleName();
    return nullptr;
  }
  // The module's file name has moduleName's length; the separator before it
  // stays.
  g_appDirectory[length - nameLength] = '\0';
  return g_appDirectory;
}

bool App_CreateDirectory(const char *path) {
  if (path == nullptr || *path == '\0') return false;
  if (CreateDirectoryA(path, nullptr)) return true;
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}
