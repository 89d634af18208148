// The paths below AppDirectory and the longest AppDirectory they allow.
#include "base/app_paths.h"

#include "base/app_directory.h"
#include "base/ui_seam.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {
// The longest file name the program opens in AppDirectory: "Accounts.dbf"
// and "Quorhelp.dbf" (with .fpt and .cdx); "Master.dbf" is shorter.
const size_t kLongestTopName = 12;
// The longest extension the engine adds to a table name: ".DBF", ".FPT",
// ".CDX", and the temporary names of pack and memo compression (".PK$",
// ".DB$", ".FP$", ".MC$").
const size_t kExtension = 4;
// Characters a temporary name of the engine adds beyond such an extension
// (none: each temporary name only changes the extension).
const size_t kEngineTempExtra = 0;
// The most digits of an AccountId.
const size_t kIdDigits = 4;
// The longest table stem ("cdkey", "combo", "notes", "phone").
const size_t kLongestStem = 5;
// CreateDirectoryA refuses a directory path longer than MAX_PATH less
// room for an 8.3 file name (248); one character is kept in hand.
const size_t kDirectoryMax = 247;
// The account removal's search pattern adds "\*.*" to the directory.
const size_t kPatternExtra = 4;

std::string Digits(AccountId id) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%d", id);
  return digits;
}

// AppDirectory as a string; false when it is not available.
bool Directory(std::string *directory) {
  const char *found = App_GetDirectory(APP_MODULE_NAME);
  if (found == nullptr) return false;
  *directory = found;
  return true;
}
}  // namespace

size_t App_DirectoryLimit() {
  const size_t topFiles = APP_PATH_MAX - kLongestTopName - kEngineTempExtra;
  const size_t accountDirectory = kDirectoryMax - kIdDigits;
  const size_t pattern = APP_PATH_MAX - kIdDigits - kPatternExtra;
  const size_t tableFiles = APP_PATH_MAX - kIdDigits - 1 - kLongestStem -
                            kIdDigits - kExtension - kEngineTempExtra;
  return std::min({topFiles, accountDirectory, pattern, tableFiles});
}

bool App_DirectoryFits(const char *directory) {
  return directory != nullptr && *directory != '\0' &&
         std::strlen(directory) <= App_DirectoryLimit();
}

bool App_CheckDirectory() {
  const char *directory = App_GetDirectory(APP_MODULE_NAME);
  if (directory == nullptr) return false;
  if (App_DirectoryFits(directory)) return true;
  char text[256];
  std::snprintf(text, sizeof text,
                "The folder of Quorvane.exe has a path of %u characters; the "
                "program can keep its tables only in a folder whose path has "
                "at most %u. Move it to a folder with a shorter path.",
                static_cast<unsigned>(std::strlen(directory)),
                static_cast<unsigned>(App_DirectoryLimit()));
  Ui_MessageBox(text, "Path Too Long", UI_MB_ICONERROR);
  return false;
}

bool Account_IdValid(AccountId id) { return id >= 1 && id <= ACCOUNT_ID_MAX; }

bool App_FilePath(const char *name, std::string *path) {
  path->clear();
  std::string directory;
  if (name == nullptr || !Directory(&directory)) return false;
  std::string result = directory + name;
  if (result.size() + kEngineTempExtra > APP_PATH_MAX) return false;
  *path = result;
  return true;
}

bool App_AccountDirectory(AccountId id, std::string *path) {
  path->clear();
  std::string directory;
  if (!Account_IdValid(id) || !Directory(&directory)) return false;
  std::string result = directory + Digits(id);
  if (result.size() > kDirectoryMax) return false;
  *path = result;
  return true;
}

bool App_SectionTablePath(AccountId id, const char *stem, std::string *path) {
  path->clear();
  std::string directory;
  if (stem == nullptr || !App_AccountDirectory(id, &directory)) return false;
  std::string result = directory + App_PathSeparator() + stem + Digits(id);
  if (result.size() + kExtension + kEngineTempExtra > APP_PATH_MAX) {
    return false;
  }
  *path = result;
  return true;
}
