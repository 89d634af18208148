// The case-insensitive substring test of Find, which scans eight bytes at a
// time: every place of a match, around every word boundary and at the ends
// of the text, against a plain reference.
#include "sections/record_search.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace {

bool Reference(const std::string &text, const std::string &needle) {
  std::string a = text, b = needle;
  for (char &c : a) c = static_cast<char>(std::tolower((unsigned char)c));
  for (char &c : b) c = static_cast<char>(std::tolower((unsigned char)c));
  return !b.empty() && a.find(b) != std::string::npos;
}

TEST(RecordSearch, FindsTheTextAtEveryPlaceInAnyCase) {
  const char *needles[] = {"a", "Ab", "acme", "@x.", "\xe9t\xe9", "zz9"};
  for (const char *needle : needles) {
    const std::string folded = Search_Folded(needle);
    for (size_t length = 0; length <= 40; ++length) {
      for (size_t at = 0; at + std::string(needle).size() <= length; ++at) {
        std::string text(length, '.');
        std::string put = needle;
        if (at % 2 == 1)  // the other case half of the time
          for (char &c : put)
            c = static_cast<char>(std::toupper((unsigned char)c));
        text.replace(at, put.size(), put);
        SCOPED_TRACE(text + " / " + needle);
        EXPECT_TRUE(Search_ContainsIn(text.data(), text.size(), folded));
        // Cut one byte short, the match is gone.
        EXPECT_EQ(Search_ContainsIn(text.data(), at + put.size() - 1, folded),
                  Reference(text.substr(0, at + put.size() - 1), needle));
      }
    }
  }
}

TEST(RecordSearch, BytesThatOnlyLookAlikeDoNotMatch) {
  struct Case {
    const char *text, *needle;
    bool found;
  } cases[] = {
      {"`````````````````", "@", false},                 // '@' | 0x20 is '`'
      {"ACMA ACME", "acme", true},                       // a near miss first
      {"\xc1\xc1\xc1\xc1\xc1\xc1\xc1\xc1", "a", false},  // high bytes
      {"[\\]^_{|}~", "{", true},
      {"[\\]^_", "{", false},  // '[' | 0x20 is '{'
      {"", "a", false},
      {"abc", "", false},  // an empty text finds nothing
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.needle);
    const std::string text = c.text;
    EXPECT_EQ(
        Search_ContainsIn(text.data(), text.size(), Search_Folded(c.needle)),
        c.found);
  }
}

// A result's excerpt: the field's text as one line, cut around the match
// to the width, with "..." where something was left off.
TEST(RecordSearch, TheExcerptShowsTheTextAroundTheMatch) {
  const std::string x(100, 'x'), y(100, 'y');
  struct Case {
    const char *name;
    std::string text, needle, excerpt;
  } cases[] = {
      {"short, whole", "Acme Savings", "acme", "Acme Savings"},
      {"one line", "  first line\r\n\r\nsecond\tline  ", "second",
       "first line second line"},
      {"exactly the width", std::string(40, 'w'), "w", std::string(40, 'w')},
      {"in the middle", x + "ACME" + y, "acme",
       "..." + std::string(10, 'x') + "ACME" + std::string(20, 'y') + "..."},
      {"near the start", "zzacme" + y, "acme",
       "zzacme" + std::string(31, 'y') + "..."},
      {"at the end", x + "acme", "acme", "..." + std::string(33, 'x') + "acme"},
      {"not in the line (blanks taken together)", "the  door" + y, "e  d",
       "the door" + std::string(29, 'y') + "..."},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const std::string got =
        Search_Excerpt(c.text.data(), c.text.size(), Search_Folded(c.needle),
                       SEARCH_EXCERPT_WIDTH);
    EXPECT_EQ(got, c.excerpt);
    EXPECT_LE(got.size(), static_cast<size_t>(SEARCH_EXCERPT_WIDTH));
  }
  // Only the length given is read (a field's text has no terminator).
  const char field[] = {'a', 'c', 'm', 'e', 'Z', 'Z'};
  EXPECT_EQ(Search_Excerpt(field, 4, Search_Folded("acme"), 40), "acme");
}

TEST(RecordSearch, ALabelReadsAsItsFieldsName) {
  struct Case {
    const char *label, *text;
  } cases[] = {
      {"User ID", "User ID"},
      {"Card Type ( VISA, MC, AMEX, etc. )", "Card Type"},
      {"Bank ( Credit Card issued by... ) ", "Bank"},
      {"&Notes", "Notes"},
      {"Keyword/Title:", "Keyword/Title"},
      {"Checking Account #", "Checking Account #"},
      {"Fish && Chips", "Fish & Chips"},
      {"(odd)", "(odd)"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(Search_LabelText(c.label), c.text) << c.label;
}

}  // namespace
