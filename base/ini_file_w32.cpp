// Settings file values on Windows: the system's profile calls, always with
// the file's full path (a bare name would send them to the Windows folder).
#include "base/ini_file.h"

#include <windows.h>

#include <vector>

std::string Ini_ReadValue(const std::string &path, const std::string &section,
                          const std::string &key) {
  std::vector<char> buffer(256, '\0');
  GetPrivateProfileStringA(section.c_str(), key.c_str(), "", buffer.data(),
                           static_cast<DWORD>(buffer.size()), path.c_str());
  return buffer.data();
}

bool Ini_WriteValue(const std::string &path, const std::string &section,
                    const std::string &key, const char *value) {
  return WritePrivateProfileStringA(section.c_str(), key.c_str(), value,
                                    path.c_str()) != FALSE;
}
