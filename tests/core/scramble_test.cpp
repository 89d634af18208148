// The stored form of passwords.
#include "storage/scramble.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(TextScramble, WorkedExamplesAndIdWrap) {
  EXPECT_STREQ(Text_Scramble("abc", 1), "bdf");
  EXPECT_STREQ(Text_Unscramble("bdf", 1), "abc");
  EXPECT_STREQ(Text_Scramble("", 5), "");
  EXPECT_STREQ(Text_Unscramble("", 5), "");
  // Only the low byte of the id counts.
  EXPECT_EQ(std::string(Text_Scramble("Secret", 257)),
            std::string(Text_Scramble("Secret", 1)));
  // Id 256: each byte is shifted by its position only.
  EXPECT_STREQ(Text_Scramble("aaa", 256), "abc");
  // Id 300: k is 44.
  EXPECT_EQ(static_cast<unsigned char>(Text_Scramble("A", 300)[0]),
            0x41u + 44u);
}

TEST(TextScramble, PositionShiftAndWrapAround) {
  std::string plain(49, '\x7E');
  const char *s = Text_Scramble(plain.c_str(), 81);
  EXPECT_EQ(std::strlen(s), 49u);
  EXPECT_EQ(static_cast<unsigned char>(s[0]), 0x7Eu + 81u);
  EXPECT_EQ(static_cast<unsigned char>(s[1]), 0x7Eu + 82u);
  EXPECT_EQ(static_cast<unsigned char>(s[48]), 0xFFu);
  EXPECT_EQ(s[49], '\0');
  // Bytes wrap modulo 256 both ways.
  const char high[] = {static_cast<char>(0xFF), 0};
  EXPECT_EQ(static_cast<unsigned char>(Text_Scramble(high, 2)[0]), 0x01u);
  EXPECT_EQ(static_cast<unsigned char>(Text_Unscramble("\x01", 2)[0]), 0xFFu);
}

TEST(TextScramble, SeparateBuffersAndNoOverrun) {
  const char *first = Text_Scramble("one", 3);
  std::string kept = first;
  Text_Unscramble("zzz", 3);
  EXPECT_EQ(std::string(first), kept);  // the other routine's buffer
  Text_Scramble("two", 3);
  EXPECT_NE(std::string(first), kept);  // the same routine overwrites
  // Input longer than 49 bytes: only 49 take part, the buffer stays
  // terminated.
  std::string longText(200, 'a');
  const char *s = Text_Scramble(longText.c_str(), 1);
  EXPECT_EQ(std::strlen(s), 49u);
}

TEST(TextScramble, KeepsReportsWhatReadsBack) {
  EXPECT_TRUE(Text_ScrambleKeeps("abc", 1));
  EXPECT_TRUE(Text_ScrambleKeeps("", 200));
  // A byte that scrambles to zero.
  const char wraps[] = {static_cast<char>(0xFF), 0};
  EXPECT_FALSE(Text_ScrambleKeeps(wraps, 1));
  // A last byte that scrambles to a blank: 0x20 - 5 under id 5.
  EXPECT_FALSE(Text_ScrambleKeeps("\x1B", 5));
  EXPECT_TRUE(
      Text_ScrambleKeeps("\x1B"
                         "a",
                         5));
  EXPECT_FALSE(Text_ScrambleKeeps(std::string(50, 'a').c_str(), 1));
  // Printable ASCII up to 49 characters keeps for ids up to 81.
  EXPECT_TRUE(Text_ScrambleKeeps(std::string(49, '~').c_str(), 81));
  EXPECT_FALSE(Text_ScrambleKeeps(std::string(49, '~').c_str(), 82));
}
