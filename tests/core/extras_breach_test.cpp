// The offline breach check on lists the tests make: an ordered file
// (every line found, every hash between two lines not found, either line
// end, either case), files of other forms refused with the line that shows
// it, damage met by a lookup reported as a failure, a folder of range
// files, and a sparse file past 4 GB read through the file layer.
#include "extras/breach_list.h"
#include "extras/sha1.h"
#include "storage/osfile.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

std::string HashOf(const std::string &password) {
  unsigned char digest[SHA1_DIGEST_SIZE];
  EXPECT_TRUE(Sha1_Digest(password.data(), password.size(), digest));
  return Sha1_Hex(digest);
}

// A hash next to hash in order, in no list of the tests: its last digit
// one higher (one lower for an F).
std::string Neighbour(std::string hash) {
  char &last = hash.back();
  if (last == 'F')
    last = 'E';
  else
    last = last == '9' ? 'A' : static_cast<char>(last + 1);
  return hash;
}

struct Line {
  std::string hash;
  uint64_t count;
};

// count distinct lines in hash order: the SHA-1s of "pw0", "pw1", ...,
// with "password" (seen 9,545,824 times) and "summer2019" among them.
std::vector<Line> SortedLines(int count) {
  std::vector<Line> lines;
  lines.push_back({HashOf("password"), 9545824});
  lines.push_back({HashOf("summer2019"), 3412});
  for (int i = 0; static_cast<int>(lines.size()) < count; ++i) {
    const std::string hash = HashOf("pw" + std::to_string(i));
    lines.push_back({hash, static_cast<uint64_t>(i % 5000 + 1)});
  }
  std::sort(lines.begin(), lines.end(),
            [](const Line &a, const Line &b) { return a.hash < b.hash; });
  return lines;
}

std::string Text(const std::vector<Line> &lines, const char *end,
                 bool finalEnd = true, size_t digits = SHA1_HEX_LENGTH,
                 size_t from = 0) {
  std::string text;
  for (size_t i = 0; i < lines.size(); ++i) {
    text += lines[i].hash.substr(from, digits) + ":" +
            std::to_string(lines[i].count);
    if (finalEnd || i + 1 < lines.size()) text += end;
  }
  return text;
}

std::string Lower(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

class BreachTest : public ::testing::Test {
 protected:
  std::string Write(const std::string &name, const std::string &bytes) {
    const std::string path = dir.file(name);
    EXPECT_TRUE(WriteFileBytes(path, bytes));
    return path;
  }
  TempDir dir;
};

TEST_F(BreachTest, FindsTheLinesOfAnOrderedFileAndNothingBetween) {
  const std::vector<Line> lines = SortedLines(20000);  // about 1 MB
  struct Variant {
    const char *name;
    std::string bytes;
  } variants[] = {
      {"crlf.txt", Text(lines, "\r\n")},
      {"lf.txt", Text(lines, "\n")},
      {"noend.txt", Text(lines, "\r\n", false)},
      {"lower.txt", Lower(Text(lines, "\r\n"))},
      {"small.txt", Text(SortedLines(3), "\r\n")},  // under one read window
  };
  for (const Variant &v : variants) {
    SCOPED_TRACE(v.name);
    BreachList list;
    std::string error;
    ASSERT_TRUE(Breach_Open(&list, Write(v.name, v.bytes), &error)) << error;
    EXPECT_EQ(list.form, BREACH_ORDERED_FILE);
    const std::vector<Line> &all =
        std::string(v.name) == "small.txt" ? SortedLines(3) : lines;
    // The first and last lines, and every 37th between (each step of a
    // search, at every depth, meets lines like these).
    for (size_t i = 0; i < all.size(); ++i) {
      if (i % 37 != 0 && i > 2 && i + 3 < all.size()) continue;
      uint64_t count = 0;
      ASSERT_EQ(Breach_Lookup(&list, all[i].hash, &count), BREACH_FOUND)
          << "line " << i + 1 << " " << list.failure;
      ASSERT_EQ(count, all[i].count) << "line " << i + 1;
      ASSERT_EQ(Breach_Lookup(&list, Neighbour(all[i].hash), &count),
                BREACH_NOT_FOUND)
          << "after line " << i + 1 << " " << list.failure;
      ASSERT_EQ(count, 0u);
    }
    uint64_t count = 0;
    EXPECT_EQ(Breach_Lookup(&list, std::string(40, '0'), &count),
              BREACH_NOT_FOUND);
    EXPECT_EQ(Breach_Lookup(&list, std::string(40, 'F'), &count),
              BREACH_NOT_FOUND);
    EXPECT_EQ(Breach_LookupPassword(&list, "password", &count), BREACH_FOUND);
    EXPECT_EQ(count, 9545824u);
    EXPECT_EQ(Breach_LookupPassword(&list, "Summer2019", &count),
              BREACH_NOT_FOUND);
    // Lookups in lower case, and a text that is no hash.
    EXPECT_EQ(Breach_Lookup(&list, Lower(HashOf("summer2019")), &count),
              BREACH_FOUND);
    EXPECT_EQ(Breach_Lookup(&list, "5BAA61E4", &count), BREACH_FAILED);
  }
}

TEST_F(BreachTest, RefusesAFileOfAnotherFormWithTheLineThatShowsIt) {
  const std::vector<Line> lines = SortedLines(20000);
  const std::string ordered = Text(lines, "\r\n");
  // By count, as the other published edition is ordered.
  std::vector<Line> byCount = lines;
  std::stable_sort(
      byCount.begin(), byCount.end(),
      [](const Line &a, const Line &b) { return a.count > b.count; });
  // Sorted in two halves, one after the other: only a sample deep in the
  // file shows it.
  std::vector<Line> first(lines.begin(), lines.begin() + 10000);
  std::vector<Line> second(lines.begin() + 10000, lines.end());
  const std::string halves = Text(second, "\r\n") + Text(first, "\r\n");
  const std::string damagedEnd = ordered + "not a line\r\n";
  struct Case {
    const char *name;
    std::string bytes;
    std::string error;  // after "This is not an ordered Pwned Passwords file: "
  } cases[] = {
      {"empty.txt", "", "it is empty."},
      {"ntlm.txt", Text(lines, "\r\n", true, 32),
       "line 1 is not a SHA-1 hash and a count."},
      {"bycount.txt", Text(byCount, "\r\n"), "line 2 is out of order."},
      {"words.txt", "password\r\n123456\r\n",
       "line 1 is not a SHA-1 hash and a count."},
      {"repeated.txt", Text({lines[0], lines[0]}, "\r\n"),
       "line 2 is out of order."},
      {"blank.txt",
       Text({lines[0]}, "\r\n") + "\r\n" + Text({lines[1]}, "\r\n"),
       "line 2 is not a SHA-1 hash and a count."},
      {"spaced.txt", lines[0].hash + ": 12\r\n",
       "line 1 is not a SHA-1 hash and a count."},
      {"endless.txt", lines[0].hash + ":" + std::string(30, '1'),
       "line 1 is not a SHA-1 hash and a count."},
      {"damagedend.txt", damagedEnd,
       "the last line is not a SHA-1 hash and a count."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    BreachList list;
    std::string error;
    EXPECT_FALSE(Breach_Open(&list, Write(c.name, c.bytes), &error));
    EXPECT_EQ(error, "This is not an ordered Pwned Passwords file: " + c.error);
    EXPECT_FALSE(Breach_IsOpen(&list));
    uint64_t count = 0;
    EXPECT_EQ(Breach_Lookup(&list, lines[0].hash, &count), BREACH_FAILED);
  }
  // The two halves: refused at a sample in the middle, named by its byte.
  BreachList list;
  std::string error;
  EXPECT_FALSE(Breach_Open(&list, Write("halves.txt", halves), &error));
  EXPECT_EQ(error.rfind("This is not an ordered Pwned Passwords file: the line "
                        "at byte ",
                        0),
            0u)
      << error;
  EXPECT_NE(error.find(" is out of order."), std::string::npos) << error;
  // Not there at all.
  EXPECT_FALSE(Breach_Open(&list, dir.file("missing.txt"), &error));
  EXPECT_EQ(error,
            "The breach list could not be opened: " + dir.file("missing.txt"));
}

TEST_F(BreachTest, ALookupThatMeetsDamageFailsAndNeverSaysNotFound) {
  const std::vector<Line> lines = SortedLines(20000);
  std::string bytes = Text(lines, "\r\n");
  // Line 10,101 (between the samples the open checks) loses its hash.
  const size_t lineLength = bytes.find('\n') + 1;
  size_t at = 0;
  for (int i = 0; i < 10100; ++i) at = bytes.find('\n', at) + 1;
  ASSERT_LT(at + lineLength, bytes.size());
  std::memset(&bytes[at], 'Z', 10);
  BreachList list;
  std::string error;
  ASSERT_TRUE(Breach_Open(&list, Write("damaged.txt", bytes), &error)) << error;
  uint64_t count = 0;
  EXPECT_EQ(Breach_Lookup(&list, lines[10100].hash, &count), BREACH_FAILED);
  EXPECT_NE(list.failure.find("the breach list is damaged at byte "),
            std::string::npos)
      << list.failure;
  // Far from the damage the list still answers.
  EXPECT_EQ(Breach_Lookup(&list, lines[100].hash, &count), BREACH_FOUND);
  EXPECT_EQ(Breach_Lookup(&list, lines[19900].hash, &count), BREACH_FOUND);
}

// A folder of range files: the sixteen files the open checks (00000,
// 11111, ... FFFFF) and those of the lines given, each line the hash's
// last 35 digits and its count.
void WriteRangeFolder(const std::string &folder, const std::vector<Line> &lines,
                      const std::string &suffix) {
  std::vector<std::pair<std::string, std::vector<Line>>> files;
  auto fileOf = [&](const std::string &prefix) -> std::vector<Line> & {
    for (auto &f : files)
      if (f.first == prefix) return f.second;
    files.push_back({prefix, {}});
    return files.back().second;
  };
  const char digits[] = "0123456789ABCDEF";
  for (int k = 0; k < 16; ++k) {
    const std::string prefix(5, digits[k]);
    fileOf(prefix).push_back({prefix + std::string(34, '0') + "1", 7});
    fileOf(prefix).push_back({prefix + std::string(34, '9') + "1", 2});
  }
  for (const Line &line : lines) fileOf(line.hash.substr(0, 5)).push_back(line);
  for (auto &f : files) {
    std::sort(f.second.begin(), f.second.end(),
              [](const Line &a, const Line &b) { return a.hash < b.hash; });
    ASSERT_TRUE(WriteFileBytes(folder + f.first + suffix,
                               Text(f.second, "\r\n", true, 35, 5)));
  }
}

TEST_F(BreachTest, LooksUpAFolderOfRangeFiles) {
  const std::vector<Line> lines = SortedLines(50);
  for (const char *suffix : {"", ".txt"}) {
    SCOPED_TRACE(std::string("suffix '") + suffix + "'");
    TempDir folder;
    WriteRangeFolder(folder.path(), lines, suffix);
    BreachList list;
    std::string error;
    // Named with or without its final separator.
    std::string path = folder.path();
    if (*suffix != '\0') path.pop_back();
    ASSERT_TRUE(Breach_Open(&list, path, &error)) << error;
    EXPECT_EQ(list.form, BREACH_RANGE_FOLDER);
    uint64_t count = 0;
    for (const Line &line : lines) {
      ASSERT_EQ(Breach_Lookup(&list, line.hash, &count), BREACH_FOUND)
          << line.hash << " " << list.failure;
      EXPECT_EQ(count, line.count);
      EXPECT_EQ(Breach_Lookup(&list, Neighbour(line.hash), &count),
                BREACH_NOT_FOUND);
    }
    EXPECT_EQ(Breach_LookupPassword(&list, "password", &count), BREACH_FOUND);
    EXPECT_EQ(count, 9545824u);
    // A hash whose range file is not there is not known either way.
    std::string absent = "ABCDE" + std::string(35, '1');
    EXPECT_EQ(Breach_Lookup(&list, absent, &count), BREACH_FAILED);
    EXPECT_EQ(list.failure, "the range file ABCDE is missing");
  }
}

TEST_F(BreachTest, RefusesAFolderThatIsNotOneOfRangeFiles) {
  const std::vector<Line> lines = SortedLines(20);
  const std::string refusal =
      "This is not a folder of Pwned Passwords range files: ";
  struct Case {
    const char *name;
    void (*spoil)(const std::string &folder);
    std::string error;
  } cases[] = {
      {"no first file", [](const std::string &f) { Os_Remove(f + "00000"); },
       "00000 is missing."},
      {"a sample missing", [](const std::string &f) { Os_Remove(f + "88888"); },
       "88888 is missing."},
      {"out of order",
       [](const std::string &f) {
         WriteFileBytes(f + "44444",
                        "99999999999999999999999999999999991:2\r\n"
                        "00000000000000000000000000000000001:7\r\n");
       },
       "line 2 of 44444 is out of order."},
      {"full hashes",
       [](const std::string &f) {
         WriteFileBytes(f + "00000",
                        "0000000000000000000000000000000000000001:7\r\n");
       },
       "line 1 of 00000 is not a hash suffix and a count."},
      {"empty", [](const std::string &f) { WriteFileBytes(f + "FFFFF", ""); },
       "line 1 of FFFFF is not a hash suffix and a count."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TempDir folder;
    WriteRangeFolder(folder.path(), lines, "");
    c.spoil(folder.path());
    BreachList list;
    std::string error;
    EXPECT_FALSE(Breach_Open(&list, folder.path(), &error));
    EXPECT_EQ(error, refusal + c.error);
  }
}

// A file of 100,000,000 lines of 49 bytes (4.9 GB): line i has a hash that
// grows with i and a count of six digits. Only the bytes a check and the
// lookups read are written; the rest is a hole.
const uint64_t SPARSE_LINES = 100000000;
const uint64_t SPARSE_LINE_LENGTH = 49;
const uint64_t SPARSE_SIZE = SPARSE_LINES * SPARSE_LINE_LENGTH;

std::string SparseHash(uint64_t i, char last = '0') {
  char top[17];
  std::snprintf(
      top, sizeof top, "%016llX",
      static_cast<unsigned long long>(i * (UINT64_MAX / SPARSE_LINES)));
  return std::string(top) + std::string(23, '0') + last;
}

std::string SparseLine(uint64_t i) {
  char count[8];
  std::snprintf(count, sizeof count, "%06u",
                static_cast<unsigned>(i % 999999 + 1));
  return SparseHash(i) + ":" + count + "\r\n";
}

void SparseBytes(uint64_t offset, char *out, size_t size) {
  uint64_t line = offset / SPARSE_LINE_LENGTH;
  size_t column = static_cast<size_t>(offset % SPARSE_LINE_LENGTH);
  std::string text = SparseLine(line);
  for (size_t k = 0; k < size; ++k) {
    out[k] = text[column];
    if (++column == SPARSE_LINE_LENGTH) {
      column = 0;
      text = SparseLine(++line);
    }
  }
}

std::vector<std::pair<uint64_t, size_t>> g_reads;
bool RecordingRead(uint64_t offset, void *buffer, size_t size) {
  if (offset + size > SPARSE_SIZE) return false;
  g_reads.push_back({offset, size});
  SparseBytes(offset, static_cast<char *>(buffer), size);
  return true;
}

TEST_F(BreachTest, SearchesASparseFilePastFourGigabytes) {
  const uint64_t past4G = (uint64_t{1} << 32) / SPARSE_LINE_LENGTH + 3;
  const uint64_t found[] = {0,
                            1,
                            past4G - 10,
                            past4G,
                            past4G + 1,
                            SPARSE_LINES / 2,
                            SPARSE_LINES - 1};
  const uint64_t between[] = {0, past4G, SPARSE_LINES - 2};
  auto lookups = [&](BreachList *list) {
    for (uint64_t i : found) {
      uint64_t count = 0;
      EXPECT_EQ(Breach_Lookup(list, SparseHash(i), &count), BREACH_FOUND)
          << "line " << i << " " << list->failure;
      EXPECT_EQ(count, i % 999999 + 1) << "line " << i;
    }
    for (uint64_t i : between) {
      uint64_t count = 0;
      EXPECT_EQ(Breach_Lookup(list, SparseHash(i, '1'), &count),
                BREACH_NOT_FOUND)
          << "after line " << i << " " << list->failure;
    }
  };
  const std::string path = dir.file("sparse.txt");
  OsFile file;
  ASSERT_TRUE(Os_Open(&file, path, OS_CREATE_TRUNCATE));
  file.plainWrites = true;
  ASSERT_TRUE(Os_Truncate(&file, SPARSE_SIZE));

  // First the bytes come from the hook, which notes where the check and
  // the lookups read.
  g_reads.clear();
  Breach_SetReadHookForTest(RecordingRead);
  {
    BreachList list;
    std::string error;
    ASSERT_TRUE(Breach_Open(&list, path, &error)) << error;
    EXPECT_EQ(list.size, SPARSE_SIZE);
    lookups(&list);
  }
  Breach_SetReadHookForTest(nullptr);
  uint64_t highest = 0;
  for (const auto &r : g_reads) highest = std::max(highest, r.first);
  EXPECT_GT(highest, uint64_t{1} << 32);

  // Then those bytes are written, and the same answers come from the file.
  for (const auto &r : g_reads) {
    std::string bytes(r.second, '\0');
    SparseBytes(r.first, &bytes[0], bytes.size());
    ASSERT_TRUE(Os_WriteAt(&file, r.first, bytes.data(), bytes.size()));
  }
  Os_Close(&file);
  BreachList list;
  std::string error;
  ASSERT_TRUE(Breach_Open(&list, path, &error)) << error;
  EXPECT_EQ(list.size, SPARSE_SIZE);
  lookups(&list);
}

TEST(BreachNumbers, AreGroupedByThousands) {
  EXPECT_EQ(Breach_GroupedNumber(0), "0");
  EXPECT_EQ(Breach_GroupedNumber(999), "999");
  EXPECT_EQ(Breach_GroupedNumber(1000), "1,000");
  EXPECT_EQ(Breach_GroupedNumber(9545824), "9,545,824");
  EXPECT_EQ(Breach_GroupedNumber(4900000000ULL), "4,900,000,000");
}

}  // namespace
