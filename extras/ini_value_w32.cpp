// INI values through GetPrivateProfileStringA and WritePrivateProfileStringA,
// always with the file's full path (a bare name would send them to the
// Windows folder).
#include "extras/ini_value.h"

#include <windows.h>

#include <vector>

std::string Ini_ReadValue(const std::string &path, const std::string &section,
                          const char *key) {
  std::vector<char> buffer(INI_VALUE_MAX + 2, '\0');
  const DWORD got =
      GetPrivateProfileStringA(section.c_str(), key, "", buffer.data(),
                               static_cast<DWORD>(buffer.size()), path.c_str());
  if (got > INI_VALUE_MAX) return "";  // cut short: not the stored value
  return std::string(buffer.data(), got);
}

bool Ini_WriteValue(const std::string &path, const std::string &section,
                    const char *key, const std::string &value) {
  if (value.find_first_of("\r\n") != std::string::npos) return false;
  return WritePrivateProfileStringA(section.c_str(), key,
                                    value.empty() ? nullptr : value.c_str(),
                                    path.c_str()) != FALSE;
}
