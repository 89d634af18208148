// The file layer's writes: small ones (into the mapping, growing its
// reserve), large ones and those of a file opened for plain writes (pwrite,
// which may grow the file past a mapping), and writes of parts (zeros among
// them) read back the same through the layer, after a flush and after the
// close, whatever their order; the hooks see a write of parts as one write
// with its bytes joined, and a refused one changes nothing.
#include "storage/osfile.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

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
