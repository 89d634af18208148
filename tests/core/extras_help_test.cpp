// The help topic scan over small fixture tables, and the help table the
// build makes from resources/help/help.txt.
#include "extras/help_topics.h"

#include "storage/engine.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Records = std::vector<std::pair<std::string, std::string>>;

// Each test gets its own engine and directory. TearDown runs before the members are destroyed, so
// the tables are closed while dir_ still exists.
class HelpTable : public ::testing::Test {
 protected:
  void SetUp() override {
    std::memset(&engine_, 0, sizeof engine_);
    ASSERT_EQ(code4init(&engine_), r4success);
    // With errOpen off, CodeBase returns a failed open to the caller without raising an error
    // message; with safety off, a create may replace an existing file.
    engine_.errOpen = 0;
    engine_.safety = 0;
  }
  void TearDown() override {
    // The tables must be closed while the engine is still initialised, so this comes before
    // code4initUndo.
    code4closeAll(&engine_);
    code4initUndo(&engine_);
  }

  // A help table with a TOPIC field of topicWidth and a HELP_TEXT field of
  // textType ('M' memo or 'C' character), holding records in this order;
  // left open.
  DATA4 *Make(const Records &records, unsigned short topicWidth = 39,
              int textType = 'M') {
    // The null name ends the list for d4create. A memo field holds a 10-character reference in the
    // record, while the character variant holds the text itself, up to 200 characters.
    const FIELD4INFO fields[] = {
        {"TOPIC", 'C', topicWidth, 0, 0},
        {"HELP_TEXT", textType,
         static_cast<unsigned short>(textType == 'M' ? 10 : 200), 0, 0},
        {nullptr, 0, 0, 0, 0}};
    DATA4 *table =
        d4create(&engine_, dir_.file("Quorhelp").c_str(), fields, nullptr);
    // ASSERT macros return void and cannot be used in a function with a result, so a failed create
    // is recorded here and each caller stops on the null pointer.
    EXPECT_NE(table, nullptr);
    if (table == nullptr) return nullptr;
    for (const auto &record : records) {
      EXPECT_EQ(d4appendBlank(table), r4success);
      f4assign(d4field(table, "TOPIC"), record.first.c_str());
      FIELD4 *text = d4field(table, "HELP_TEXT");
      // Memo text lives outside the record, so it needs f4memoAssign; f4assign writes only to the
      // field in the record buffer.
      if (textType == 'M')
        f4memoAssign(text, record.second.c_str());
      else
        f4assign(text, record.second.c_str());
    }
    // Leaving the last appended record makes CodeBase write it out, and the table is handed over
    // at its first record.
    d4top(table);
    return table;
  }

  // Gives the full-width form that the lookup compares: "Backup" gets 33 blanks at width 39. The
  // topic must not be longer than width, because the subtraction is unsigned and would wrap.
  static std::string Padded(const std::string &topic, std::size_t width = 39) {
    return topic + std::string(width - topic.size(), ' ');
  }

  CODE4 engine_;
  TempDir dir_;
};

}  // namespace

TEST_F(HelpTable, ListsTopicsInRecordOrderWithTheirBlanks) {
  DATA4 *table = Make({{"Passwords", "p"}, {"accounts", "a"}, {"Backup", "b"}});
  ASSERT_NE(table, nullptr);
  // The fixture order is neither byte order (Backup, Passwords, accounts) nor alphabetical order
  // ignoring case, so any sorting would show.
  EXPECT_EQ(Help_ListTopics(table),
            (std::vector<std::string>{Padded("Passwords"), Padded("accounts"),
                                      Padded("Backup")}));
}

TEST_F(HelpTable, EmptyTableAndMissingFields) {
  DATA4 *empty = Make({});
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(Help_ListTopics(empty).empty());
  std::string text = "before";
  // At end of file CodeBase keeps a blank record buffer, so a scan that compared without checking
  // for the end could take a blank topic as found.
  EXPECT_FALSE(Help_FindText(empty, Padded("").c_str(), &text));
  EXPECT_EQ(text, "before");
  d4close(empty);

  EXPECT_TRUE(Help_ListTopics(nullptr).empty());
  EXPECT_FALSE(Help_FindText(nullptr, "x", &text));

  // Neither expected field exists here, yet the one record holds the very topic searched for.
  // Fields must therefore be found by name, not by position.
  const FIELD4INFO other[] = {{"TITLE", 'C', 39, 0, 0}, {nullptr, 0, 0, 0, 0}};
  DATA4 *wrong = d4create(&engine_, dir_.file("other").c_str(), other, nullptr);
  ASSERT_NE(wrong, nullptr);
  ASSERT_EQ(d4appendBlank(wrong), r4success);
  f4assign(d4field(wrong, "TITLE"), "Topic");
  EXPECT_TRUE(Help_ListTopics(wrong).empty());
  EXPECT_FALSE(Help_FindText(wrong, Padded("Topic").c_str(), &text));
  EXPECT_EQ(text, "before");
}

TEST_F(HelpTable, FindsTheTextOfATopic) {
  DATA4 *table = Make({{"Passwords", "About passwords.\r\nSecond line."},
                       {"accounts", "About accounts."},
                       {"Backup", "About backups."}});
  ASSERT_NE(table, nullptr);
  std::string text;
  ASSERT_TRUE(Help_FindText(table, Padded("accounts").c_str(), &text));
  EXPECT_EQ(text, "About accounts.");
  // This topic lies before the one just found, so each lookup has to search from the top and not
  // from where the last one stopped.
  ASSERT_TRUE(Help_FindText(table, Padded("Passwords").c_str(), &text));
  EXPECT_EQ(text, "About passwords.\r\nSecond line.");
}

// Topics compare byte for byte with the full field: another case, a missing
// blank or an unknown topic finds nothing and leaves the text as it was.
TEST_F(HelpTable, NoMatchLeavesTheTextAlone) {
  DATA4 *table = Make({{"Backup", "About backups."}});
  ASSERT_NE(table, nullptr);
  for (const std::string &topic : {Padded("backup"), std::string("Backup"),
                                   Padded("Restore"), std::string()}) {
    std::string text = "shown before";
    EXPECT_FALSE(Help_FindText(table, topic.c_str(), &text)) << topic;
    EXPECT_EQ(text, "shown before");
  }
}

TEST_F(HelpTable, TheLaterOfTwoEqualTopicsWins) {
  DATA4 *table = Make(
      {{"Same", "first text"}, {"Other", "other"}, {"Same", "later text"}});
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(Help_ListTopics(table),
            (std::vector<std::string>{Padded("Same"), Padded("Other"),
                                      Padded("Same")}));
  std::string text;
  // The scan cannot stop at its first match: it must pass record 1 and return the text of record
  // 3, while the list above keeps both entries.
  ASSERT_TRUE(Help_FindText(table, Padded("Same").c_str(), &text));
  EXPECT_EQ(text, "later text");
}

TEST_F(HelpTable, ShowsAtMost5119Characters) {
  std::string longText;
  // Numbered lines make a shifted or repeated piece visible, and 6000 characters exceed the limit.
  // The second text sits exactly on the limit and must come back whole.
  for (int i = 0; longText.size() < 6000; ++i)
    longText += "line " + std::to_string(i) + "\r\n";
  std::string exact(5119, 'x');
  DATA4 *table = Make({{"Long", longText}, {"Exact", exact}});
  ASSERT_NE(table, nullptr);
  std::string text;
  ASSERT_TRUE(Help_FindText(table, Padded("Long").c_str(), &text));
  EXPECT_EQ(text, longText.substr(0, 5119));
  ASSERT_TRUE(Help_FindText(table, Padded("Exact").c_str(), &text));
  EXPECT_EQ(text, exact);
}

// A character field serves as well as a memo.
TEST_F(HelpTable, TextFromACharacterField) {
  DATA4 *table = Make({{"Short", "kept in the record"}}, 39, 'C');
  ASSERT_NE(table, nullptr);
  std::string text;
  ASSERT_TRUE(Help_FindText(table, Padded("Short").c_str(), &text));
  // Unlike a memo, a character field returns its full width: 18 characters of text and 182 blanks.
  EXPECT_EQ(text, Padded("kept in the record", 200));
}

// An entry is cut to 39 characters while the lookup compares the whole
// field, so a TOPIC wider than 39 lists its topics but finds none of them.
TEST_F(HelpTable, WiderTopicFieldListsButNeverMatches) {
  DATA4 *table = Make({{"Topic", "text"}}, 50);
  ASSERT_NE(table, nullptr);
  std::vector<std::string> topics = Help_ListTopics(table);
  ASSERT_EQ(topics.size(), 1u);
  // The entry is "Topic" with 34 blanks, whereas the stored field has 45, so passing the entry
  // back cannot match.
  EXPECT_EQ(topics[0], Padded("Topic"));
  std::string text;
  EXPECT_FALSE(Help_FindText(table, topics[0].c_str(), &text));
}

#if defined(QV_HELP_TABLE_DIR) && defined(QV_HELP_SOURCE)

namespace {

// The titles of the source ("== Title" lines), in order.
std::vector<std::string> SourceTitles() {
  // Binary mode keeps line ends as they are in the file, so the CR of a CR LF pair is removed by
  // hand below.
  std::ifstream in(QV_HELP_SOURCE, std::ios::binary);
  EXPECT_TRUE(in.good()) << QV_HELP_SOURCE;
  std::vector<std::string> titles;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A line shorter than three characters compares unequal here, so blank lines need no check of
    // their own.
    if (line.compare(0, 3, "== ") == 0) titles.push_back(line.substr(3));
  }
  return titles;
}

// Line breaks are CR LF pairs only: the edit control shows nothing else as
// a break.
bool OnlyCrLfBreaks(const std::string &text) {
  // Each half of a pair checks for the other: a CR at the very end or an LF at the very start
  // fails, and so does CR CR LF, at its first CR.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))
      return false;
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
  }
  return true;
}

}  // namespace

TEST_F(HelpTable, BuiltHelpTableHoldsEveryTopicOfTheSource) {
  std::string name = std::string(QV_HELP_TABLE_DIR) + "/Quorhelp";
  DATA4 *table = d4open(&engine_, name.c_str());
  ASSERT_NE(table, nullptr) << name;
  FIELD4 *topic = d4field(table, "TOPIC");
  FIELD4 *text = d4field(table, "HELP_TEXT");
  ASSERT_NE(topic, nullptr);
  ASSERT_NE(text, nullptr);
  // A wider field would list its topics but find none of them, as the test above shows.
  EXPECT_LE(f4len(topic), 39u);
  EXPECT_EQ(f4type(text), 'M');

  std::vector<std::string> titles = SourceTitles();
  // Guards against a source that was misread or nearly empty, for which the loop below would check
  // little or nothing.
  ASSERT_GE(titles.size(), 20u);
  std::vector<std::string> entries = Help_ListTopics(table);
  ASSERT_EQ(entries.size(), titles.size());
  bool sawCrLf = false;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    std::string entry = entries[i];
    EXPECT_LE(entry.size(), 39u);
    // For an entry of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, leaving
    // an empty string.
    std::string trimmed = entry.substr(0, entry.find_last_not_of(' ') + 1);
    EXPECT_EQ(trimmed, titles[i]);
    std::string shown;
    // The untrimmed entry is passed, since the lookup needs the trailing blanks.
    ASSERT_TRUE(Help_FindText(table, entry.c_str(), &shown)) << titles[i];
    EXPECT_FALSE(shown.empty()) << titles[i];
    EXPECT_LT(shown.size(), 5120u) << titles[i];
    EXPECT_TRUE(OnlyCrLfBreaks(shown)) << titles[i];
    if (shown.find("\r\n") != std::string::npos) sawCrLf = true;
    // Unsigned, so that a byte above 0x7F is reported as its code and not as a negative number.
    // Tabs are refused too.
    for (unsigned char ch : shown)
      EXPECT_TRUE(ch == '\r' || ch == '\n' || (ch >= 0x20 && ch < 0x7F))
          << titles[i] << ": code " << static_cast<int>(ch);
  }
  // Without at least one real break, OnlyCrLfBreaks would have passed without testing anything.
  EXPECT_TRUE(sawCrLf);
  d4close(table);
}

#endif
