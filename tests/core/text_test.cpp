// The right trim.
#include "storage/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

// Only the space counts as a blank: "x\t " loses its space and the trim stops at the tab.
TEST(TextTrimRight, CutsOnlyTrailingBlanks) {
  struct Case {
    const char *in;
    const char *out;
  } cases[] = {
      {"", ""},
      {"   ", ""},
      {"abc  ", "abc"},
      {"  abc", "  abc"},
      {"a b ", "a b"},
      {"tab\t", "tab\t"},
      {"line\r\n", "line\r\n"},
      {"x\t ", "x\t"},
  };
  for (const Case &c : cases) {
    char buffer[32] = "XX";
    // Starting at offset 2 leaves room for 29 characters and the terminator.
    std::strcpy(buffer + 2, c.in);
    Text_TrimRight(buffer + 2);
    EXPECT_STREQ(buffer + 2, c.out) << "input '" << c.in << "'";
    EXPECT_EQ(buffer[0], 'X');  // nothing before the text is touched
    EXPECT_EQ(buffer[1], 'X');
  }
  // Null has no result to compare; the call just has to return.
  Text_TrimRight(nullptr);
}
