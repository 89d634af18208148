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

}  // namespace
