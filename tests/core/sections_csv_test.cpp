// The CSV reader and writer, UTF-8, and the ANSI code page's conversions
// (pinned to Windows-1252, the code page both builds know).
#include "sections/ansi_text.h"
#include "sections/csv_reader.h"
#include "sections/csv_writer.h"
#include "sections/utf8_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Rows as text: each row "line:value|value", rows joined by " / ".
std::string Shown(const CsvContent &content) {
  std::string out;
  for (const CsvRow &row : content.rows) {
    if (!out.empty()) out += " / ";
    out += std::to_string(row.line) + ":";
    for (size_t i = 0; i < row.values.size(); ++i) {
      if (i > 0) out += "|";
      for (char c : row.values[i]) {
        if (c == '\r') {
          out += "\\r";
        } else if (c == '\n') {
          out += "\\n";
        } else {
          out += c;
        }
      }
    }
  }
  return out;
}

struct ParseCase {
  const char *name;
  std::string text;
  CsvQuoting quoting;
  const char *rows;
};

const ParseCase kParseCases[] = {
    {"plain, CRLF", "a,b\r\nc,d\r\n", CSV_QUOTES_DOUBLED, "1:a|b / 2:c|d"},
    {"LF only", "a,b\nc,d\n", CSV_QUOTES_DOUBLED, "1:a|b / 2:c|d"},
    {"CR only", "a,b\rc,d", CSV_QUOTES_DOUBLED, "1:a|b / 2:c|d"},
    {"no line end at the end", "a,b\r\nc,d", CSV_QUOTES_DOUBLED,
     "1:a|b / 2:c|d"},
    {"empty lines are no rows", "a\r\n\r\n\nb\r\n", CSV_QUOTES_DOUBLED,
     "1:a / 4:b"},
    {"empty values", ",a,,\r\n,\r\n", CSV_QUOTES_DOUBLED, "1:|a|| / 2:|"},
    {"doubled quote", "\"say \"\"hi\"\"\",x\r\n", CSV_QUOTES_DOUBLED,
     "1:say \"hi\"|x"},
    {"quoted comma and empty quoted", "\"a,b\",\"\"\r\n", CSV_QUOTES_DOUBLED,
     "1:a,b|"},
    {"line breaks inside quotes keep their bytes and count lines",
     "\"one\r\ntwo\nthree\",x\r\nnext\r\n", CSV_QUOTES_DOUBLED,
     "1:one\\r\\ntwo\\nthree|x / 4:next"},
    {"a quote inside an unquoted value is plain", "ab\"c,d\n",
     CSV_QUOTES_DOUBLED, "1:ab\"c|d"},
    {"text after a closing quote joins the value", "\"ab\"c,d\n",
     CSV_QUOTES_DOUBLED, "1:abc|d"},
    {"blank before a quote makes it unquoted", " \"a\",b\n", CSV_QUOTES_DOUBLED,
     "1: \"a\"|b"},
    {"byte-order mark is not part of the first value",
     "\xEF\xBB\xBF"
     "Title,User\r\n",
     CSV_QUOTES_DOUBLED, "1:Title|User"},
    {"KeePass 1.x escapes", "\"a\\\"b\",\"c\\\\d\",\"e\"\"\"\r\n",
     CSV_QUOTES_BACKSLASH, "1:a\"b|c\\d|e\"\""},
    {"a backslash is plain under doubled quotes", "\"c:\\dir\\\",x\n",
     CSV_QUOTES_DOUBLED, "1:c:\\dir\\|x"},
};

TEST(CsvReader, ReadsEveryQuotingAndLineEndAsPythonsCsvDoes) {
  for (const ParseCase &c : kParseCases) {
    SCOPED_TRACE(c.name);
    const CsvContent content = Csv_Parse(c.text, c.quoting);
    EXPECT_EQ(Shown(content), c.rows);
    EXPECT_EQ(content.stopReason, "");
  }
  EXPECT_TRUE(Csv_Parse("\xEF\xBB\xBFx\n", CSV_QUOTES_DOUBLED).byteOrderMark);
  EXPECT_FALSE(Csv_Parse("x\n", CSV_QUOTES_DOUBLED).byteOrderMark);
  EXPECT_TRUE(Csv_Parse("", CSV_QUOTES_DOUBLED).rows.empty());
}

// Where the file stops being CSV the program reads, the rows before stay
// and the row that broke the bound is named by its line.
TEST(CsvReader, StopsAtAnUnclosedQuoteOrAValueOrRowBeyondItsBound) {
  struct StopCase {
    const char *name;
    std::string text;
    size_t line;
    const char *rowsBefore;
  };
  const std::string huge(CSV_VALUE_MAX + 1, 'x');
  std::string wide;
  for (int i = 0; i <= CSV_VALUES_MAX; ++i) wide += "v,";
  const StopCase cases[] = {
      {"unclosed quote", "a,b\r\nc,\"never\r\nclosed\r\n", 2, "1:a|b"},
      {"huge unquoted value", "a\n\nb," + huge + "\n", 3, "1:a"},
      {"huge quoted value", "a\n\"" + huge + "\"\n", 2, "1:a"},
      {"too many values", "a\n" + wide + "\nz\n", 2, "1:a"},
  };
  for (const StopCase &c : cases) {
    SCOPED_TRACE(c.name);
    const CsvContent content = Csv_Parse(c.text, CSV_QUOTES_DOUBLED);
    EXPECT_EQ(Shown(content), c.rowsBefore);
    EXPECT_EQ(content.stopLine, c.line);
    EXPECT_NE(content.stopReason, "");
  }
  // A value of exactly the bound is read.
  const std::string most(CSV_VALUE_MAX, 'y');
  const CsvContent content = Csv_Parse(most + "\n", CSV_QUOTES_DOUBLED);
  ASSERT_EQ(content.rows.size(), 1u);
  EXPECT_EQ(content.rows[0].values[0].size(), most.size());
}

TEST(CsvWriter, QuotesEveryValueAndReadsBackTheSame) {
  const std::vector<std::string> values = {
      "plain", "", "with \"quotes\"", "comma, here", "two\r\nlines", " lead"};
  std::string text;
  Csv_AppendRow(values, &text);
  Csv_AppendRow({"x"}, &text);
  EXPECT_EQ(text.substr(0, 29), "\"plain\",\"\",\"with \"\"quotes\"\"\",");
  EXPECT_EQ(text.substr(text.size() - 5), "\"x\"\r\n");
  const CsvContent content = Csv_Parse(text, CSV_QUOTES_DOUBLED);
  ASSERT_EQ(content.rows.size(), 2u);
  EXPECT_EQ(content.rows[0].values, values);
  EXPECT_EQ(content.rows[1].line, 3u);  // the first row spans two lines
}

TEST(Utf8Text, ValidityLengthAndRoundTrip) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"plain ASCII", true},
      {"caf\xC3\xA9", true},                           // é
      {"\xD0\x96\xE4\xB8\xAD\xF0\x9F\x94\x91", true},  // Ж 中 🔑
      {"\xC3", false},                                 // cut short
      {"\xC0\xAF", false},                             // overlong '/'
      {"\xED\xA0\x80", false},                         // a surrogate half
      {"\xF4\x90\x80\x80", false},                     // above U+10FFFF
      {"caf\xE9", false},                              // Windows-1252 é
  };
  for (const Case &c : cases)
    EXPECT_EQ(Utf8_Valid(c.bytes), c.valid) << c.bytes;
  const std::string mixed = "a\xC3\xA9\xD0\x96\xE4\xB8\xAD\xF0\x9F\x94\x91";
  EXPECT_EQ(Utf8_Length(mixed), 5u);
  std::string again;
  for (size_t pos = 0; pos < mixed.size();)
    Utf8_Append(Utf8_Next(mixed, &pos), &again);
  EXPECT_EQ(again, mixed);
}

class AnsiText : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Ansi_UseCodePage(1252)); }
  void TearDown() override { Ansi_UseCodePage(0); }
};

// Every byte of Windows-1252 but zero stands for one character, so a
// stored text goes to UTF-8 and comes back byte for byte.
TEST_F(AnsiText, EveryByteComesBackUnchanged) {
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const std::string utf8 = Ansi_ToUtf8(all);
  EXPECT_TRUE(Utf8_Valid(utf8));
  std::vector<AnsiLost> lost;
  EXPECT_EQ(Ansi_FromUtf8(utf8, &lost), all);
  EXPECT_TRUE(lost.empty());
  EXPECT_EQ(Ansi_ToUtf8("\x80\xE9\x9F"), "\xE2\x82\xAC\xC3\xA9\xC5\xB8");
}

TEST_F(AnsiText, CharactersTheCodePageLacksAreNamedWithWhatTheyBecome) {
  // é and € are there; Ж, 中, the key emoji and Ā (which a best-fit
  // mapping would turn into A without a word) are not.
  const std::string text =
      "\xC3\xA9\xE2\x82\xAC\xD0\x96\xE4\xB8\xAD\xF0\x9F\x94\x91\xC4\x80!";
  std::vector<AnsiLost> lost;
  EXPECT_EQ(Ansi_FromUtf8(text, &lost),
            "\xE9\x80????"
            "!");
  ASSERT_EQ(lost.size(), 4u);
  EXPECT_EQ(lost[0].character, "\xD0\x96");
  EXPECT_EQ(lost[1].character, "\xE4\xB8\xAD");
  EXPECT_EQ(lost[2].character, "\xF0\x9F\x94\x91");
  EXPECT_EQ(lost[3].character, "\xC4\x80");
  for (const AnsiLost &one : lost) EXPECT_EQ(one.becomes, "?");
}

}  // namespace
