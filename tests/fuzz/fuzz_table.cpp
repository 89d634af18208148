// Fuzzes the table and memo file readers: the input becomes T.DBF (and,
// after the marker, T.FPT) in the in-memory file layer; the table is opened,
// every field and memo of every record read, then one record changed and
// written and everything read again.
#include "storage/engine.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_table.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
void WriteFile(const std::string &name, const uint8_t *data, size_t size) {
  if (!Fuzz_Put(name, data, size)) std::abort();
}

// Reads everything; returns a sum so that nothing is optimised away.
unsigned long ReadAll(DATA4 *table) {
  unsigned long sum = 0;
  int fields = d4numFields(table);
  // A walk that visits more records than the table has would never end on
  // its own: a finding, not something to cut short.
  const long records = d4recCount(table);
  long visited = 0;
  for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1)) {
    if (++visited > records) std::abort();
    sum += static_cast<unsigned long>(d4recNo(table) + d4deleted(table));
    for (int j = 1; j <= fields; ++j) {
      FIELD4 *f = d4fieldJ(table, j);
      sum += std::strlen(f4str(f)) + std::strlen(f4memoStr(f));
      sum += f4memoLen(f) + f4len(f) + static_cast<unsigned long>(f4long(f));
      sum += static_cast<unsigned long>(f4type(f)) + std::strlen(f4name(f));
    }
  }
  d4bottom(table);
  d4skip(table, -1);
  return sum;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string input(reinterpret_cast<const char *>(data), size);
  size_t marker = input.find(kFptMarker);
  Fuzz_Clear();
  if (marker == std::string::npos) {
    WriteFile("T.DBF", data, size);
  } else {
    WriteFile("T.DBF", data, marker);
    size_t from = marker + sizeof kFptMarker - 1;
    WriteFile("T.FPT", data + from, size - from);
  }
  CODE4 code;
  code4init(&code);
  DATA4 *table = d4open(&code, Fuzz_Path("t").c_str());
  if (table != nullptr) {
    volatile unsigned long sum = ReadAll(table);
    // Change the first record (a text and a memo) and read it all again.
    if (d4go(table, 1) == 0) {
      for (int j = 1; j <= d4numFields(table); ++j) {
        FIELD4 *f = d4fieldJ(table, j);
        if (f4type(f) == 'M') {
          f4memoAssign(f, "fuzz memo");
        } else if (f4type(f) == 'C') {
          f4assign(f, "fuzz");
        }
      }
      d4flush(table);
    }
    sum = sum + ReadAll(table);
    (void)sum;
    d4close(table);
  }
  code4initUndo(&code);
  // Nothing of the run stays in memory (a leak check runs after each input
  // whose allocations were not all freed).
  Fuzz_Clear();
  return 0;
}
