// Writes the seed corpus of the table fuzzer: small valid tables made with
// the engine, with and without memos, each as one input file (the .dbf,
// the marker, the .fpt). Usage: make_table_corpus OUTPUT_FOLDER
#include "storage/engine.h"
#include "storage/osfile.h"
#include "tests/fuzz/fuzz_table.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {
// A file the engine wrote, through its file layer (in the fuzz build the
// files are in memory).
std::string Read(const std::string &path) {
  OsFile file;
  if (!Os_Open(&file, path, OS_OPEN_READONLY)) return "";
  uint64_t size = 0;
  std::string out;
  if (Os_Size(&file, &size) && size > 0) {
    out.resize(static_cast<size_t>(size));
    // A failed read gives "" rather than a string of the right size with unread bytes in it.
    if (!Os_ReadAt(&file, 0, &out[0], out.size())) out.clear();
  }
  Os_Close(&file);
  return out;
}

// Each field list ends with an entry whose name is null, so six slots hold at most five fields.
struct Seed {
  const char *name;
  FIELD4INFO fields[6];
  int records;
  bool deleteSome;
};
}  // namespace

int main(int argc, char **argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_table_corpus OUTPUT_FOLDER\n");
    return 2;
  }
  std::string out = std::string(argv[1]) + "/";
  // mkdtemp writes the folder's real name over the X's, so this must be a writable array and not a
  // pointer to a literal.
  char templ[] = "/tmp/qv-corpus-XXXXXX";
  if (mkdtemp(templ) == nullptr) return 1;
  std::string work = std::string(templ) + "/";
  const Seed seeds[] = {
      {"www_memos",
       {{"KEYWORD", 'C', 20, 0, 0},
        {"URL", 'C', 300, 0, 0},
        {"PASSWORD", 'C', 10, 0, 0},
        {"NOTES", 'M', 10, 0, 0},
        {nullptr, 0, 0, 0, 0}},
       3,
       true},
      {"numbers",
       {{"NAME", 'C', 8, 0, 0},
        {"COUNT", 'N', 5, 0, 0},
        {"AMOUNT", 'N', 9, 2, 0},
        {nullptr, 0, 0, 0, 0}},
       4,
       false},
      {"two_memos",
       {{"A", 'M', 10, 0, 0},
        {"B", 'C', 4, 0, 0},
        {"C", 'M', 10, 0, 0},
        {nullptr, 0, 0, 0, 0}},
       2,
       false},
      {"empty_memo_table",
       {{"TEXT", 'C', 10, 0, 0},
        {"NOTES", 'M', 10, 0, 0},
        {nullptr, 0, 0, 0, 0}},
       0,
       false},
  };
  CODE4 code;
  code4init(&code);
  for (const Seed &s : seeds) {
    std::string stem = work + s.name;
    DATA4 *data = d4create(&code, stem.c_str(), s.fields, nullptr);
    if (data == nullptr) return 1;
    for (int i = 0; i < s.records; ++i) {
      d4appendBlank(data);
      for (int j = 1; j <= d4numFields(data); ++j) {
        FIELD4 *f = d4fieldJ(data, j);
        std::string value = std::string(f4name(f)) + std::to_string(i);
        if (f4type(f) == 'M') {
          // Memo lengths grow with the record: NOTES gets 6, 306 and 606 bytes for i = 0, 1 and 2.
          f4memoAssign(f, (value + std::string(i * 300, 'm')).c_str());
        } else if (f4type(f) == 'N') {
          // Four records give -5, 32, 69 and 106, so a negative number is among the seeds.
          f4assignLong(f, i * 37 - 5);
        } else {
          f4assign(f, value.c_str());
        }
      }
      if (s.deleteSome && i == 1) d4delete(data);
    }
    d4close(data);
    // The files are looked up under the upper-case table name, www_memos as WWW_MEMOS. The folder
    // part keeps its case, since mkdtemp may have put letters of either case in it.
    std::string upper = work;
    for (const char *p = s.name; *p; ++p) {
      upper += static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
    }
    std::string bytes = Read(upper + ".DBF");
    // The fuzzer splits its input at the first marker; without one it takes the whole input as the
    // .dbf.
    if (Os_Exists(upper + ".FPT")) bytes += kFptMarker + Read(upper + ".FPT");
    // Binary mode keeps newline bytes in the table from being translated; the temporary stream is
    // flushed and closed at the end of this statement.
    std::ofstream(out + s.name, std::ios::binary) << bytes;
    Os_Remove(upper + ".DBF");
    Os_Remove(upper + ".FPT");
  }
  code4initUndo(&code);
  // rmdir removes only an empty folder, so the loop has to remove each seed's files first.
  rmdir(templ);
  return 0;
}
