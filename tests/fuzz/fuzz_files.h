// The files of a fuzz run, written and read through the file layer (which
// the fuzz build keeps in memory: no file of the machine is touched).
#ifndef QUORVANE_TESTS_FUZZ_FUZZ_FILES_H
#define QUORVANE_TESTS_FUZZ_FUZZ_FILES_H

#include "storage/osfile.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The folder of the run's table T (a name of the in-memory layer).
inline std::string Fuzz_Path(const std::string &name) {
  return "/qv-fuzz/" + name;
}

// Writes a whole file; false when the layer refuses it.
inline bool Fuzz_Put(const std::string &name, const void *bytes, size_t size) {
  OsFile file;
  if (!Os_Open(&file, Fuzz_Path(name), OS_CREATE_TRUNCATE)) return false;
  bool ok = size == 0 || Os_WriteAt(&file, 0, bytes, size);
  Os_Close(&file);
  return ok;
}

// A whole file ("" when there is none).
inline std::string Fuzz_Get(const std::string &name) {
  OsFile file;
  if (!Os_Open(&file, Fuzz_Path(name), OS_OPEN_READONLY)) return "";
  uint64_t size = 0;
  std::string out;
  if (Os_Size(&file, &size) && size > 0) {
    out.resize(static_cast<size_t>(size));
    if (!Os_ReadAt(&file, 0, &out[0], out.size())) out.clear();
  }
  Os_Close(&file);
  return out;
}

// Removes every file of table T an earlier run may have left.
inline void Fuzz_Clear() {
  for (const char *name :
       {"T.DBF", "T.FPT", "T.CDX", "T.JR$", "T.PK$", "T.FP$", "T.DB$", "T.MC$",
        "T.CD$", "T.FR$", "T.FPT.damaged"}) {
    Os_Remove(Fuzz_Path(name));
  }
  Os_Remove(Fuzz_Path("T.JR$.kept"));
  for (int n = 2; Os_Remove(Fuzz_Path("T.JR$.kept" + std::to_string(n))); ++n) {
  }
}

#endif
