// The file layer's writes: small ones (into the mapping, growing its
// reserve), large ones and those of a file opened for plain writes (pwrite,
// which may grow the file past a mapping), and writes of parts (zeros among
// them) read back the same through the layer, after a flush and after the
// close, whatever their order; the hooks see a write of parts as one write
// with its bytes joined, and a refused one changes nothing.
#include "storage/osfile.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {
// What the file should hold: the writes applied to a string.
void Apply(std::string *model, uint64_t offset, const std::string &bytes) {
  if (model->size() < offset + bytes.size()) {
    model->resize(static_cast<size_t>(offset + bytes.size()), '\0');
  }
  model->replace(static_cast<size_t>(offset), bytes.size(), bytes);
}

// The bytes with the zeros at their end cut off.
std::string Trimmed(std::string bytes) {
  while (!bytes.empty() && bytes.back() == '\0') bytes.pop_back();
  return bytes;
}

std::string ReadAll(OsFile *file) {
  uint64_t size = 0;
  if (!Os_Size(file, &size)) return "no size";
  std::string out(static_cast<size_t>(size), '\0');
  if (size > 0 && !Os_ReadAt(file, 0, &out[0], out.size())) return "no read";
  return out;
}

struct Seen {
  std::string operation;
  uint64_t offset;
  std::string bytes;
};
std::vector<Seen> g_changes;
void Record(const OsChange &c) {
  Seen s{c.operation, c.offset, ""};
  if (c.bytes != nullptr) {
    s.bytes.assign(static_cast<const char *>(c.bytes),
                   static_cast<size_t>(c.size));
  }
  g_changes.push_back(s);
}
bool RefuseWrites(const char *operation, const std::string &) {
  return std::string(operation) != "write";
}
}  // namespace

TEST(OsFile, WritesOfEveryKindReadBackInAnyOrder) {
  struct Case {
    const char *what;
    bool plainWrites;
    unsigned seed;
  } cases[] = {
      {"mapped and large writes", false, 1},
      {"mapped and large writes, another order", false, 2},
      {"a file opened for plain writes", true, 3},
  };
  for (const Case &c : cases) {
    TempDir dir;
    const std::string path = dir.file("f");
    OsFile file;
    ASSERT_TRUE(Os_Open(&file, path, OS_CREATE_TRUNCATE)) << c.what;
    file.plainWrites = c.plainWrites;
    std::mt19937 random(c.seed);
    std::string model;
    for (int step = 0; step < 120; ++step) {
      // Mostly small writes at the end or inside; now and then one of the
      // size that goes to pwrite, or a write of parts (with zeros or
      // without, of either size).
      unsigned kind = random() % 10;
      size_t size = kind == 0 || kind == 2 ? 256 * 1024 + random() % 300000
                                           : 1 + random() % 5000;
      uint64_t offset = model.empty() || random() % 3 == 0
                            ? model.size()
                            : random() % model.size();
      std::string bytes(size, static_cast<char>('a' + step % 26));
      if (kind == 1) {
        const char *head = "HEAD";
        size_t zeros = random() % 600;
        OsPart parts[] = {
            {head, 4}, {bytes.data(), bytes.size()}, {nullptr, zeros}};
        ASSERT_TRUE(Os_WriteParts(&file, offset, parts, 3)) << c.what;
        Apply(&model, offset, "HEAD" + bytes + std::string(zeros, '\0'));
      } else if (kind == 2 || kind == 3) {
        // Parts that are all bytes, large or small, one of them empty.
        size_t cut = random() % size;
        OsPart parts[] = {{bytes.data(), cut},
                          {"", 0},
                          {bytes.data() + cut, size - cut},
                          {"tail", 4}};
        ASSERT_TRUE(Os_WriteParts(&file, offset, parts, 4)) << c.what;
        Apply(&model, offset, bytes + "tail");
      } else {
        ASSERT_TRUE(Os_WriteAt(&file, offset, bytes.data(), bytes.size()))
            << c.what;
        Apply(&model, offset, bytes);
      }
      if (step % 10 == 0) {
        ASSERT_EQ(ReadAll(&file), model) << c.what << ", step " << step;
      }
      if (step % 37 == 0) {
        ASSERT_TRUE(Os_Sync(&file)) << c.what;
      }
    }
    ASSERT_EQ(ReadAll(&file), model) << c.what;
    ASSERT_TRUE(Os_Sync(&file)) << c.what;
    EXPECT_EQ(ReadFileBytes(path), model) << c.what;
    Os_Close(&file);
    EXPECT_EQ(ReadFileBytes(path), model) << c.what;
  }
}

TEST(OsFile, WriteOfPartsIsOneChangeAndARefusedOneChangesNothing) {
  TempDir dir;
  const std::string path = dir.file("f");
  OsFile file;
  ASSERT_TRUE(Os_Open(&file, path, OS_CREATE_TRUNCATE));
  ASSERT_TRUE(Os_WriteAt(&file, 0, "0123456789", 10));
  g_changes.clear();
  Os_SetChangeHook(Record);
  const OsPart parts[] = {{"ab", 2}, {nullptr, 3}, {"c", 1}};
  ASSERT_TRUE(Os_WriteParts(&file, 8, parts, 3));
  Os_SetFaultHook(RefuseWrites);
  EXPECT_FALSE(Os_WriteParts(&file, 0, parts, 3));
  Os_SetFaultHook(nullptr);
  Os_SetChangeHook(nullptr);
  ASSERT_EQ(g_changes.size(), 1u);
  EXPECT_EQ(g_changes[0].operation, "write");
  EXPECT_EQ(g_changes[0].offset, 8u);
  EXPECT_EQ(g_changes[0].bytes, std::string("ab\0\0\0c", 6));
  EXPECT_EQ(ReadAll(&file), std::string("01234567ab\0\0\0c", 14));
  Os_Close(&file);
  EXPECT_EQ(ReadFileBytes(path), std::string("01234567ab\0\0\0c", 14));
}

// Held appends (Os_HoldWrite): nothing reaches the system until the run is
// written, and then as one write; each call that needs the file as it will
// be writes the run first, and sizes and writes inside the run see it at
// once.
TEST(OsFile, AHeldRunIsWrittenWholeBeforeAnythingElseTouchesTheFile) {
  const std::string run = "01x3456789ABCDEF";
  struct Case {
    const char *what;
    bool (*then)(OsFile *);
    std::string written;  // the first write the change hook sees
    std::string file;     // the file after the close
  };
  const Case cases[] = {
      {"read",
       [](OsFile *f) {
         char c = 0;
         return Os_ReadAt(f, 2, &c, 1) && c == 'x';
       },
       run, run},
      {"write elsewhere", [](OsFile *f) { return Os_WriteAt(f, 20, "z", 1); },
       run, run + std::string("\0\0\0\0z", 5)},
      {"sync", [](OsFile *f) { return Os_Sync(f); }, run, run},
      {"cut inside the run", [](OsFile *f) { return Os_Truncate(f, 6); },
       run.substr(0, 6), run.substr(0, 6)},
      {"close",
       [](OsFile *f) {
         Os_Close(f);
         return true;
       },
       run, run},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    const std::string path = dir.file("f");
    OsFile file;
    ASSERT_TRUE(Os_Open(&file, path, OS_CREATE_TRUNCATE));
    g_changes.clear();
    Os_SetChangeHook(Record);
    // A record over the end mark the one before left, with an empty part.
    const OsPart first[] = {{"012345", 6}, {"\x1a", 1}};
    const OsPart second[] = {{"6789", 4}, {nullptr, 0}, {"ABCDEF", 6}};
    ASSERT_TRUE(Os_HoldWrite(&file, 0, first, 2));
    ASSERT_TRUE(Os_HoldWrite(&file, 6, second, 3));
    ASSERT_TRUE(Os_WriteAt(&file, 2, "x", 1));  // inside the run: into it
    EXPECT_TRUE(g_changes.empty());
    EXPECT_EQ(ReadFileBytes(path), "");
    uint64_t size = 0;
    ASSERT_TRUE(Os_Size(&file, &size));
    EXPECT_EQ(size, 16u);
    ASSERT_TRUE(c.then(&file));
    Os_SetChangeHook(nullptr);
    ASSERT_FALSE(g_changes.empty());
    EXPECT_EQ(g_changes[0].operation, "write");
    EXPECT_EQ(g_changes[0].offset, 0u);
    EXPECT_EQ(g_changes[0].bytes, c.written);
    Os_Close(&file);
    EXPECT_EQ(ReadFileBytes(path), c.file);
  }
}

// A run that cannot be written (a full disk) stays held: the flush reports
// it, reads still see its bytes, and once the disk has room the next call
// writes it. One whose file another program cut shorter meanwhile is never
// written past the new end, where the gap would read as zeros.
TEST(OsFile, AHeldRunThatCannotBeWrittenIsReportedAndKept) {
  TempDir dir;
  const std::string path = dir.file("f");
  OsFile file;
  ASSERT_TRUE(Os_Open(&file, path, OS_CREATE_TRUNCATE));
  ASSERT_TRUE(Os_WriteAt(&file, 0, "head", 4));
  const OsPart part = {"tail", 4};
  ASSERT_TRUE(Os_HoldWrite(&file, 4, &part, 1));
  Os_SetFaultHook(RefuseWrites);
  EXPECT_FALSE(Os_Sync(&file));
  EXPECT_FALSE(Os_WriteAt(&file, 100, "x", 1));
  char bytes[9] = {};
  EXPECT_TRUE(Os_ReadAt(&file, 0, bytes, 8));
  EXPECT_EQ(std::string(bytes, 8), "headtail");
  EXPECT_FALSE(Os_ReadAt(&file, 0, bytes, 9)) << "past the run's end";
  Os_SetFaultHook(nullptr);
  // (The POSIX layer's reserve past the last byte reads as zeros.)
  EXPECT_EQ(Trimmed(ReadFileBytes(path)), "head");
  EXPECT_TRUE(Os_Sync(&file));
  EXPECT_EQ(ReadFileBytes(path).substr(0, 8), "headtail");

  // Large enough to go to the system as a plain write, not the mapping.
  const std::string large(300 * 1024, 'L');
  const OsPart run = {large.data(), large.size()};
  ASSERT_TRUE(Os_HoldWrite(&file, 8, &run, 1));
  std::filesystem::resize_file(path, 2);
  EXPECT_FALSE(Os_Sync(&file));
  EXPECT_EQ(std::filesystem::file_size(path), 2u);
  Os_Close(&file);
}
