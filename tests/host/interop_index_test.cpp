// Perl's XBase reader (libdbd-xbase-perl, index_dump) reads the tags the
// engine writes, small and several levels deep, in the engine's own order.
#include "storage/engine.h"
#include "tests/core/test_support.h"
#include "tests/host/host_commands.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each test fills a scratch table through the engine, records the order in which the engine walks
// each tag, closes the table, then has the external dump program list the same tag from the index
// on disk. Record numbers must match position by position, so ties between equal keys count as
// well. The walk has to come before the close, as it needs the open table, and the dump after it,
// as a separate process reads the files.
const FIELD4INFO kWwwFields[] = {
    {"KEYWORD", 'C', 50, 0, 0}, {"URL", 'C', 1024, 0, 0},
    {"USER_ID", 'C', 50, 0, 0}, {"PASSWORD", 'C', 50, 0, 0},
    {"NOTES", 'M', 5120, 0, 0}, {nullptr, 0, 0, 0, 0}};
// Only the first tag has a filter, so deleted records leave it but stay in USER_TAG.
const TAG4INFO kTags[] = {{"KEYWORD_TAG", "KEYWORD", ".NOT. DELETED()", 0, 0},
                          {"USER_TAG", "UPPER(USER_ID)", nullptr, 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};

// Runs index_dump and returns the record numbers it lists, in its order;
// false when the reader is missing or fails.
bool Dump(const std::string &cdx, const std::string &tag,
          std::vector<long> *recNos, std::vector<std::string> *keys,
          const char *type = "char") {
  // Standard error is merged into the output so that a failure can show what the program said.
  std::string command = std::string("index_dump -type ") + type + " " +
                        Quoted(cdx) + " " + Quoted(tag) + " 2>&1";
  FILE *pipe = popen(command.c_str(), "r");
  if (!pipe) return false;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  // A missing program shows up here, not at popen: the shell starts, then exits with a nonzero
  // status.
  int status = pclose(pipe);
  if (status != 0) {
    ADD_FAILURE() << "index_dump failed (" << status
                  << "): " << out.substr(0, 400);
    return false;
  }
  std::istringstream lines(out);
  std::string line;
  while (std::getline(lines, line)) {
    // Keys may hold spaces themselves, so the split is at the last one: "ab c 17" gives key "ab c"
    // and record 17.
    size_t space = line.rfind(' ');
    if (space == std::string::npos) {
      ADD_FAILURE() << "unexpected line: " << line;
      return false;
    }
    // Results are appended, so a caller reusing its vectors must clear them first.
    keys->push_back(line.substr(0, space));
    recNos->push_back(std::stol(line.substr(space + 1)));
  }
  return true;
}

class InteropIndex : public ::testing::TestWithParam<int> {
 protected:
  CODE4 code{};
  TempDir dir;
  void SetUp() override { ASSERT_EQ(0, code4init(&code)); }
  void TearDown() override { code4initUndo(&code); }
};

std::vector<long> EngineOrder(DATA4 *data, const char *tag) {
  d4tagSelect(data, d4tag(data, tag));
  std::vector<long> out;
  // Any nonzero code ends the walk, the end of the table or an error alike; an early stop shows as
  // a shorter list in the comparison.
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1))
    out.push_back(d4recNo(data));
  return out;
}

TEST_P(InteropIndex, PerlReaderListsTheEngineOrder) {
  const int count = GetParam();
  std::string name = dir.file("www1");
  DATA4 *data = d4create(&code, name.c_str(), kWwwFields, kTags);
  ASSERT_NE(nullptr, data);
  // Seeding with the count gives each size a repeatable set of keywords.
  std::mt19937 rng(static_cast<unsigned>(count));
  std::uniform_int_distribution<int> letter('a', 'z');
  for (int i = 0; i < count; ++i) {
    ASSERT_EQ(0, d4appendBlank(data));
    // Lengths run from 3 to 13, and every fifth keyword starts with a capital, so i = 30 gives
    // 'E'.
    std::string keyword(static_cast<size_t>(3 + i % 11), ' ');
    for (char &c : keyword) c = static_cast<char>(letter(rng));
    if (i % 5 == 0) keyword[0] = static_cast<char>('A' + i % 26);
    f4assign(d4field(data, "KEYWORD"), keyword.c_str());
    // User names repeat after 97 records, which gives the large table many equal keys.
    f4assign(d4field(data, "USER_ID"),
             ("user" + std::to_string(i % 97)).c_str());
  }
  // Some records deleted: they leave KEYWORD_TAG only.
  for (long r = 3; r <= count; r += 17) {
    // With 40 records this deletes 3, 20 and 37.
    ASSERT_EQ(0, d4go(data, r));
    ASSERT_EQ(0, d4delete(data));
  }
  ASSERT_EQ(0, d4top(data));
  std::vector<long> keywordOrder = EngineOrder(data, "KEYWORD_TAG");
  std::vector<long> userOrder = EngineOrder(data, "USER_TAG");
  ASSERT_EQ(0, d4close(data));

  std::vector<long> perlOrder;
  std::vector<std::string> perlKeys;
  // The index holds tag names of at most 10 characters, so KEYWORD_TAG is asked for without its
  // last letter.
  ASSERT_TRUE(Dump(dir.file("WWW1.CDX"), "KEYWORD_TA", &perlOrder, &perlKeys));
  EXPECT_EQ(keywordOrder, perlOrder);
  perlOrder.clear();
  perlKeys.clear();
  ASSERT_TRUE(Dump(dir.file("WWW1.CDX"), "USER_TAG", &perlOrder, &perlKeys));
  EXPECT_EQ(userOrder, perlOrder);
  ASSERT_FALSE(perlKeys.empty());
  // The capitals show that the stored key is the result of UPPER, not the field's own "user0".
  EXPECT_EQ("USER0", perlKeys.front().substr(0, 5));
}

TEST(InteropIndexNumeric, PerlReaderDecodesNumericKeys) {
  CODE4 code{};
  ASSERT_EQ(0, code4init(&code));
  TempDir dir;
  const FIELD4INFO fields[] = {
      {"NAME", 'C', 10, 0, 0}, {"AMOUNT", 'N', 8, 0, 0}, {nullptr, 0, 0, 0, 0}};
  const TAG4INFO tags[] = {{"AMT", "AMOUNT", nullptr, 0, 0},
                           {nullptr, nullptr, nullptr, 0, 0}};
  DATA4 *data = d4create(&code, dir.file("n").c_str(), fields, tags);
  ASSERT_NE(nullptr, data);
  const long values[] = {5, -3, 120, 0, 7, -250, 42, 7};
  for (long v : values) {
    ASSERT_EQ(0, d4appendBlank(data));
    f4assignLong(d4field(data, "AMOUNT"), v);
  }
  std::vector<long> engine = EngineOrder(data, "AMT");
  ASSERT_EQ(0, d4close(data));
  code4initUndo(&code);
  std::vector<long> perl;
  std::vector<std::string> keys;
  ASSERT_TRUE(Dump(dir.file("N.CDX"), "AMT", &perl, &keys, "num"));
  // Record 6 holds -250 and comes first; the two 7s, records 5 and 8, keep record order.
  EXPECT_EQ((std::vector<long>{6, 2, 4, 1, 5, 8, 7, 3}), engine);
  EXPECT_EQ(engine, perl);
  EXPECT_EQ(
      (std::vector<std::string>{"-250", "-3", "0", "5", "7", "7", "42", "120"}),
      keys);
}

// 40 records fit one leaf; 20000 make a tree several levels deep with
// record numbers past the narrow leaf width.
INSTANTIATE_TEST_SUITE_P(Sizes, InteropIndex, ::testing::Values(40, 20000));

}  // namespace
