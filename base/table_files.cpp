// The engine's file names for a table name.
#include "base/table_files.h"

#include <cctype>

namespace {
std::string Upper(std::string text) {
  // The cast to unsigned char matters: toupper is undefined for a negative char value.
  for (char &c : text)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}
}  // namespace

TableFiles Table_Files(const std::string &name) {
  TableFiles files;
  const size_t slash = name.find_last_of("/\\");
  // For "data/www7" slash is 4 and start 5, which gives folder "data", stem "WWW7" and dbf
  // "data/WWW7.DBF".
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  files.folder =
      slash == std::string::npos ? std::string() : name.substr(0, slash);
  files.stem = Upper(name.substr(start));
  const std::string base = name.substr(0, start) + files.stem;
  files.dbf = base + ".DBF";
  files.fpt = base + ".FPT";
  files.cdx = base + ".CDX";
  return files;
}

bool Table_IsKeptJournalName(const std::string &stem, const std::string &file) {
  // Only file is upper-cased here, so stem must already be in upper case, as Table_Files returns
  // it.
  const std::string upper = Upper(file);
  const std::string kept = stem + ".JR$.KEPT";
  return upper.size() >= kept.size() &&
         upper.compare(0, kept.size(), kept) == 0;
}

bool Table_IsScratchName(const std::string &stem, const std::string &file) {
  const std::string upper = Upper(file);
  // The length test comes first and keeps the index of the dot in range: "WWW7.JR$" has 8
  // characters, 4 + 4.
  return upper.size() == stem.size() + 4 &&
         upper.compare(0, stem.size(), stem) == 0 &&
         upper[stem.size()] == '.' && upper.back() == '$';
}
