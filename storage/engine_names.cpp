// File names of a table: the .dbf, .fpt and .cdx formed from the name the
// caller gives, and the names of the other files the engine keeps beside
// them (temporary files and the rollback journal). Only the file-name part
// is upper-cased; the directory part (up to the last '/' or '\') is kept as
// given.
#include "storage/engine_internal.h"

#include <cctype>

TablePaths Table_FormPaths(const char *name) {
  TablePaths paths;
  std::string full = name != nullptr ? name : "";
  size_t slash = full.find_last_of("/\\");
  size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  paths.directory = full.substr(0, nameStart);
  std::string file = full.substr(nameStart);
  for (char &c : file) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  size_t dot = file.find_last_of('.');
  std::string base = dot == std::string::npos ? file : file.substr(0, dot);
  std::string extension = dot == std::string::npos ? ".DBF" : file.substr(dot);
  paths.stem = paths.directory + base;
  paths.dbf = paths.stem + extension;
  paths.fpt = paths.stem + ".FPT";
  paths.cdx = paths.stem + ".CDX";
  paths.packTemp = paths.stem + ".PK$";
  paths.newFpt = paths.stem + ".FP$";
  paths.newDbf = paths.stem + ".DB$";
  paths.memoSwap = paths.stem + ".MC$";
  paths.newCdx = paths.stem + ".CD$";
  paths.journal = paths.stem + ".JR$";
  paths.memoRepair = paths.stem + ".FR$";
  return paths;
}

std::vector<std::string> Table_TemporaryPaths(const TablePaths &paths) {
  return {paths.packTemp, paths.newFpt, paths.newDbf,
          paths.memoSwap, paths.newCdx, paths.journal};
}

std::string Table_DamagedMemoPath(const TablePaths &paths) {
  std::string name = paths.fpt + ".damaged";
  for (int n = 2; Os_Exists(name) && n < 10000; ++n)
    name = paths.fpt + ".damaged" + std::to_string(n);
  return name;
}

std::string Table_KeptJournalPath(const TablePaths &paths) {
  std::string name = paths.journal + ".kept";
  for (int n = 2; Os_Exists(name) && n < 10000; ++n)
    name = paths.journal + ".kept" + std::to_string(n);
  return name;
}
