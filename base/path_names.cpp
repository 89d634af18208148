// Paths joined and split.
#include "base/path_names.h"

#include "base/app_directory.h"

std::string Path_Join(const std::string &folder, const std::string &name) {
  return folder + App_PathSeparator() + name;
}

std::string Path_FileName(const std::string &path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Path_Folder(const std::string &path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
