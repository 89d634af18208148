// Fuzzes the index through the engine: the input is a .dbf and a .cdx
// (two little-endian bytes give the .dbf's length, the .cdx is the rest).
// Each tag is walked both ways and sought; then one record is changed and
// one appended, so that the upkeep runs over the same file.
#include "storage/engine.h"
#include "tests/fuzz/fuzz_files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// A walk that visits more records than the table has never ends on its
// own (sibling links that loop): a finding, not something to cut short.
void Fuzz_Walk(DATA4 *data) {
  const long records = d4recCount(data);
  long visited = 0;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1))
    if (++visited > records) std::abort();
  visited = 0;
  for (int rc = d4bottom(data); rc == 0; rc = d4skip(data, -1))
    if (++visited > records) std::abort();
  for (const char *text : {"", "a", "m", "KEY", "zzzzzzzz", "0"})
    d4seek(data, text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size) {
  if (size < 2) return 0;
  size_t dbfLength = bytes[0] | size_t(bytes[1]) << 8;
  if (dbfLength > size - 2) return 0;
  Fuzz_Clear();
  if (!Fuzz_Put("T.DBF", bytes + 2, dbfLength) ||
      !Fuzz_Put("T.CDX", bytes + 2 + dbfLength, size - 2 - dbfLength))
    return 0;
  CODE4 code{};
  if (code4init(&code) != 0) return 0;
  code.errOpen = 0;
  DATA4 *data = d4open(&code, Fuzz_Path("T").c_str());
  if (data) {
    for (int t = 0; t < 4; ++t) {
      // The tags by the names the seeds use; others are looked up too.
      static const char *const kNames[] = {"KEYWORD_TAG", "DOWN", "ONCE",
                                           "NUM"};
      TAG4 *tag = d4tag(data, kNames[t]);
      if (!tag) continue;
      d4tagSelect(data, tag);
      Fuzz_Walk(data);
    }
    // A table whose index was lost gets it made again.
    static const TAG4INFO kRemade[] = {
        {"KEYWORD_TAG", "KEYWORD", ".NOT. DELETED()", 0, 0},
        {nullptr, nullptr, nullptr, 0, 0}};
    if (!d4tag(data, "KEYWORD_TAG") && i4create(data, kRemade) == 0) {
      TAG4 *tag = d4tag(data, "KEYWORD_TAG");
      if (tag) {
        d4tagSelect(data, tag);
        Fuzz_Walk(data);
      }
    }
    FIELD4 *field = d4field(data, "KEYWORD");
    if (field && d4top(data) == 0) {
      f4assign(field, "changed");
      d4skip(data, 1);
    }
    if (field && d4appendBlank(data) == 0) f4assign(field, "appended");
    d4close(data);
  }
  code4initUndo(&code);
  // Nothing of the run stays in memory (a leak check runs after each input
  // whose allocations were not all freed).
  Fuzz_Clear();
  return 0;
}
