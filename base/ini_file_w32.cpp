// Settings file values on Windows: the system's profile calls, always with
// the file's full path (a bare name would send them to the Windows folder).
#include "base/ini_file.h"

#include <windows.h>

#include <vector>

std::string Ini_ReadValue(const std::string &path, const std::string &section,
                          const std::string &key) {
  std::vector<char> buffer(INI_VALUE_MAX + 2, '\0');
  const DWORD got =
      GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(),
                               static_cast<DWORD>(buffer.size()), path.c_str());
  if (got > INI_VALUE_MAX) return "";  // cut short: not the stored value
  return std::string(buffer.data(), got);
}

bool Ini_WriteValue(const std::string &path, const std::string &section,
                    const std::string &key, const char *value) {
  if (value != nullptr &&
      std::string(value).find_first_of("\r\n") != std::string::npos)
    return false;
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value,
                                    path.c_str()) != FALSE;
}
