// The bytes the engine writes: header, field descriptors, records, the end
// mark, the memo file's header and blocks, numbers and file names.
#include "tests/core/engine_fixture.h"

#include "storage/engine_internal.h"

#include <climits>
#include <filesystem>

namespace {
// Pins down how a table looks on disk by building small ones through the d4 and f4 calls, closing
// them, and comparing whole files with images put together by the fixture's header and memo
// helpers. Other tests stay on the open handle and check how values sit in a field, or form file
// names without any table. The date bytes change with the day, so they are lifted out of the file
// under test and put into the expected header.
std::string DateOf(const std::string &file) { return file.substr(1, 3); }
}  // namespace

TEST_F(EngineTest, NewTableBytesMatchTheLayout) {
  DATA4 *data = d4create(&code, Path("small").c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4close(data), 0);
  std::string dbf = ReadFileBytes(Path("SMALL.DBF"));
  // The header takes 32 * 4 + 33 = 161 bytes and a record 1 + 10 + 5 + 10 + 300 = 326; the leading
  // byte is the deletion mark, so NAME starts at offset 1. BIG is wider than one byte can hold, so
  // its length is split: 44 in the length byte and 1 in the decimals byte, 1 * 256 + 44 = 300.
  std::string expected =
      Header(0xF5, DateOf(dbf), 0,
             {Descriptor("NAME", 'C', 1, 10, 0),
              Descriptor("COUNT", 'N', 11, 5, 0),
              Descriptor("NOTES", 'M', 16, 10, 0),
              Descriptor("BIG", 'C', 26, 300 & 0xFF, 300 >> 8)},
             326) +
      "\x1A";
  // The expected date was copied from this same file, so equality proves nothing about it; the
  // range checks below do that.
  EXPECT_EQ(dbf, expected);
  // The date: two-digit year, month, day.
  EXPECT_LT(static_cast<unsigned char>(dbf[1]), 100);
  EXPECT_GE(dbf[2], 1);
  EXPECT_LE(dbf[2], 12);
  EXPECT_GE(dbf[3], 1);
  EXPECT_LE(dbf[3], 31);
  // With no memo stored the file is its 512-byte header, which fills block 0, so the next free
  // block is 1.
  EXPECT_EQ(ReadFileBytes(Path("SMALL.FPT")), MemoHeader(1));
}

TEST_F(EngineTest, TableWithoutMemoHasVersion3AndNoMemoFile) {
  DATA4 *data = d4create(&code, Path("plain").c_str(), PlainFields(), nullptr);
  ASSERT_NE(data, nullptr);
  d4close(data);
  std::string dbf = ReadFileBytes(Path("PLAIN.DBF"));
  EXPECT_EQ(dbf, Header(0x03, DateOf(dbf), 0,
                        {Descriptor("NAME", 'C', 1, 10, 0),
                         Descriptor("COUNT", 'N', 11, 5, 0)},
                        16) +
                     "\x1A");
  EXPECT_FALSE(Os_Exists(Path("PLAIN.FPT")));
}

TEST_F(EngineTest, RecordAndMemoBytes) {
  DATA4 *data = d4create(&code, Path("small").c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  AddRecord(data, "abc", 42, "hello");
  // This must come before the second AddRecord, whose append makes another record the current one.
  f4assign(d4field(data, "BIG"), "wide");
  AddRecord(data, "second", -7, "");
  ASSERT_EQ(d4close(data), 0);

  std::string dbf = ReadFileBytes(Path("SMALL.DBF"));
  // An assertion, because substr throws when its start lies past the end of a short file.
  ASSERT_EQ(dbf.size(), 161u + 2 * 326 + 1);
  EXPECT_EQ(dbf.substr(4, 4), Le32(2));
  // The memo field holds the block number as right-aligned text, here block 1, the first after the
  // header.
  std::string first = std::string(" ") + "abc       " + "   42" + "         1" +
                      "wide" + std::string(296, ' ');
  // An empty memo takes no block: its field stays blank, and the next free block below is 2, not
  // 3.
  std::string second = std::string(" ") + "second    " + "   -7" +
                       std::string(10, ' ') + std::string(300, ' ');
  EXPECT_EQ(dbf.substr(161, 326), first);
  EXPECT_EQ(dbf.substr(161 + 326, 326), second);
  EXPECT_EQ(dbf.back(), '\x1A');

  EXPECT_EQ(ReadFileBytes(Path("SMALL.FPT")),
            MemoHeader(2) + MemoBlock("hello"));
}

TEST_F(EngineTest, LongMemoSpansBlocks) {
  DATA4 *data = d4create(&code, Path("small").c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  std::string text(1100, 'x');  // 8 + 1100 bytes: three blocks
  AddRecord(data, "a", 1, text.c_str());
  AddRecord(data, "b", 2, "after");
  ASSERT_EQ(d4close(data), 0);
  std::string fpt = ReadFileBytes(Path("SMALL.FPT"));
  // The long memo fills blocks 1 to 3 and "after" goes into block 4, which leaves 5 as the next
  // free one.
  EXPECT_EQ(fpt, MemoHeader(5) + MemoBlock(text) + MemoBlock("after"));
  std::string dbf = ReadFileBytes(Path("SMALL.DBF"));
  // Offset 16 in the second record is NOTES, after the mark, NAME and COUNT.
  EXPECT_EQ(dbf.substr(161 + 326 + 16, 10), "         4");
}

// A value that does not fit is never cut, since lost digits would read as a different number. The
// decimals count towards the width: 99999 fills N8D2 exactly as "99999.00", while 100000 would
// need nine characters. A minus sign takes a place too, so -10000 is too wide for N5.
TEST_F(EngineTest, NumbersAreRightAlignedAndOverflowFillsStars) {
  static const FIELD4INFO fields[] = {{"N5", 'N', 5, 0, 0},
                                      {"N8D2", 'N', 8, 2, 0},
                                      {"C6", 'C', 6, 0, 0},
                                      {nullptr, 0, 0, 0, 0}};
  DATA4 *data = d4create(&code, Path("nums").c_str(), fields, nullptr);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4appendBlank(data), 0);
  FIELD4 *n5 = d4field(data, "N5");
  FIELD4 *n8 = d4field(data, "N8D2");
  FIELD4 *c6 = d4field(data, "C6");
  EXPECT_EQ(f4long(n5), 0);  // blank reads 0
  struct Case {
    long value;
    const char *n5;
    const char *n8;
  } cases[] = {{0, "    0", "    0.00"},      {7, "    7", "    7.00"},
               {-12, "  -12", "  -12.00"},    {99999, "99999", "99999.00"},
               {100000, "*****", "********"}, {-9999, "-9999", "-9999.00"},
               {-10000, "*****", "********"}};
  for (const Case &c : cases) {
    f4assignLong(n5, c.value);
    f4assignLong(n8, c.value);
    EXPECT_STREQ(f4str(n5), c.n5) << c.value;
    EXPECT_STREQ(f4str(n8), c.n8) << c.value;
    // Stars hold no digits, so only values that fitted can be read back.
    if (c.n5[0] != '*') {
      EXPECT_EQ(f4long(n5), c.value);
    }
  }
  // In a character field a number is left-aligned and padded with blanks.
  f4assignInt(c6, 345);
  EXPECT_STREQ(f4str(c6), "345   ");
  EXPECT_EQ(f4int(c6), 345);
  // Parsed from what is stored: blanks, sign, digits, then anything stops.
  f4assign(n5, " 12.5");
  EXPECT_EQ(f4int(n5), 12);
  f4assign(c6, "abc");
  EXPECT_EQ(f4long(c6), 0);
  d4close(data);
}

// Twenty nines, or a minus and nineteen, fill the field exactly and lie beyond a 64-bit long, so
// reading must stop at the limit instead of wrapping round.
TEST_F(EngineTest, HugeNumbersReadAsTheLargestLong) {
  static const FIELD4INFO fields[] = {{"N20", 'N', 20, 0, 0},
                                      {nullptr, 0, 0, 0, 0}};
  DATA4 *data = d4create(&code, Path("big").c_str(), fields, nullptr);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4appendBlank(data), 0);
  FIELD4 *n = d4field(data, "N20");
  f4assign(n, "99999999999999999999");
  EXPECT_EQ(f4long(n), LONG_MAX);
  f4assign(n, "-9999999999999999999");
  EXPECT_EQ(f4long(n), LONG_MIN);
  // The int is limited in its own right; keeping just the low 32 bits of a 64-bit LONG_MIN would
  // give 0.
  EXPECT_EQ(f4int(n), INT_MIN);
  f4assign(n, "2147483647");
  EXPECT_EQ(f4long(n), 2147483647L);
  d4close(data);
}

TEST_F(EngineTest, AssignPadsAndCutsAtTheWidth) {
  DATA4 *data = d4create(&code, Path("plain").c_str(), PlainFields(), nullptr);
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(d4appendBlank(data), 0);
  FIELD4 *name = d4field(data, "name");  // names compare without case
  ASSERT_NE(name, nullptr);
  f4assign(name, "0123456789ABC");
  EXPECT_STREQ(f4str(name), "0123456789");
  // A shorter value must blank out what the longer one left behind.
  f4assign(name, "ab");
  EXPECT_STREQ(f4str(name), "ab        ");
  EXPECT_EQ(f4len(name), 10u);
  EXPECT_EQ(f4type(name), 'C');
  EXPECT_STREQ(f4name(name), "NAME");
  EXPECT_EQ(d4numFields(data), 2);
  // Field numbers start at 1, so 0 and 3 both fall outside this two-field table.
  EXPECT_EQ(d4fieldJ(data, 2), d4field(data, "COUNT"));
  EXPECT_EQ(d4fieldJ(data, 0), nullptr);
  EXPECT_EQ(d4fieldJ(data, 3), nullptr);
  // A name has to match whole: neither a longer one nor a mere beginning finds NAME.
  EXPECT_EQ(d4field(data, "NAMEX"), nullptr);
  EXPECT_EQ(d4field(data, "NAM"), nullptr);
  d4close(data);
}

// Only the part after the last slash or backslash is put in capitals. A given extension is kept
// for the table but replaced for the memo and index files, and a dot in a directory name, as in
// "a.b/c", does not count as one.
TEST(EngineNames, FileNamesAreFormedFromTheGivenName) {
  struct Case {
    const char *given;
    const char *dbf;
    const char *fpt;
    const char *cdx;
  } cases[] = {
      {"www", "WWW.DBF", "WWW.FPT", "WWW.CDX"},
      {"Accounts.dbf", "ACCOUNTS.DBF", "ACCOUNTS.FPT", "ACCOUNTS.CDX"},
      {"sub/dir/notes", "sub/dir/NOTES.DBF", "sub/dir/NOTES.FPT",
       "sub/dir/NOTES.CDX"},
      {"Mixed\\Case\\cc.Dbf", "Mixed\\Case\\CC.DBF", "Mixed\\Case\\CC.FPT",
       "Mixed\\Case\\CC.CDX"},
      {"a.b/c", "a.b/C.DBF", "a.b/C.FPT", "a.b/C.CDX"},
      {"dir\\x/Help.tab", "dir\\x/HELP.TAB", "dir\\x/HELP.FPT",
       "dir\\x/HELP.CDX"},
  };
  for (const Case &c : cases) {
    TablePaths paths = Table_FormPaths(c.given);
    EXPECT_EQ(paths.dbf, c.dbf);
    EXPECT_EQ(paths.fpt, c.fpt);
    EXPECT_EQ(paths.cdx, c.cdx);
  }
}

TEST_F(EngineTest, CreateUsesTheDirectoryAsGiven) {
  std::filesystem::create_directories(Path("Sub"));
  std::string name = dir.path() + "Sub/lower";
  DATA4 *data = d4create(&code, name.c_str(), SmallFields(), nullptr);
  ASSERT_NE(data, nullptr);
  d4close(data);
  EXPECT_TRUE(Os_Exists(Path("Sub/LOWER.DBF")));
  EXPECT_TRUE(Os_Exists(Path("Sub/LOWER.FPT")));
  // Opening by the same lower-case name must arrive at the capitalised file.
  data = d4open(&code, name.c_str());
  EXPECT_NE(data, nullptr);
  d4close(data);
}
