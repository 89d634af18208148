// Fuzzes the table and memo file readers: the input becomes T.DBF (and,
// after the marker, T.FPT) in a private folder; the table is opened, every
// field and memo of every record read, then one record changed and written
// and everything read again.
#include "storage/engine.h"
#include "tests/fuzz/fuzz_table.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {
std::string g_dir;

void WriteFile(const std::string &path, const uint8_t *data, size_t size) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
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

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const char *tmp = std::getenv("TMPDIR");
  std::string folder =
      std::string(tmp != nullptr ? tmp : "/tmp") + "/qv-fuzz-table-XXXXXX";
  if (mkdtemp(&folder[0]) == nullptr) std::abort();
  g_dir = folder + "/";
  std::atexit([] {
    for (const char *name :
         {"T.DBF", "T.FPT", "T.PK$", "T.MC$", "T.DB$", "T.FP$", "T.CDX"}) {
      std::remove((g_dir + name).c_str());
    }
    rmdir(g_dir.c_str());
  });
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  std::string input(reinterpret_cast<const char *>(data), size);
  size_t marker = input.find(kFptMarker);
  std::string dbf = g_dir + "T.DBF", fpt = g_dir + "T.FPT";
  std::remove(fpt.c_str());
  if (marker == std::string::npos) {
    WriteFile(dbf, data, size);
  } else {
    WriteFile(dbf, data, marker);
    size_t from = marker + sizeof kFptMarker - 1;
    WriteFile(fpt, data + from, size - from);
  }
  CODE4 code;
  code4init(&code);
  DATA4 *table = d4open(&code, (g_dir + "t").c_str());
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
  return 0;
}
