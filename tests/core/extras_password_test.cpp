// The password generator: its character sets, lengths and random draws.
#include "extras/password_gen.h"
#include "extras/random_source.h"
#include "sections/page_bindings.h"
#include "sections/section_catalog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct CharsetCase {
  PasswordCharset charset;
  const char *name;
  std::string members;  // every accepted character
};

std::string Range(unsigned char first, unsigned char last) {
  std::string text;
  for (int c = first; c <= last; ++c) text += static_cast<char>(c);
  return text;
}

std::vector<CharsetCase> Charsets() {
  return {
      {PASSWORD_CHARSET_ALL, "All Characters", Range('!', '~')},
      {PASSWORD_CHARSET_LETTERS, "Letters Only",
       Range('A', 'Z') + Range('a', 'z')},
      {PASSWORD_CHARSET_NUMBERS, "Numbers Only", Range('0', '9')},
      {PASSWORD_CHARSET_ALPHANUM, "Letters and Numbers Only",
       Range('0', '9') + Range('A', 'Z') + Range('a', 'z')},
  };
}

// A scripted random source: hands out the bytes of g_script in order, then
// fails.
std::string g_script;
std::size_t g_scriptAt = 0;
int g_sourceCalls = 0;

bool ScriptedSource(unsigned char *bytes, std::size_t count) {
  ++g_sourceCalls;
  if (g_scriptAt + count > g_script.size()) return false;
  std::memcpy(bytes, g_script.data() + g_scriptAt, count);
  g_scriptAt += count;
  return true;
}

bool FailingSource(unsigned char *, std::size_t) {
  ++g_sourceCalls;
  return false;
}

class PasswordScripted : public ::testing::Test {
 protected:
  void SetUp() override {
    g_script.clear();
    g_scriptAt = 0;
    g_sourceCalls = 0;
    Password_SetRandomSourceForTest(ScriptedSource);
  }
  void TearDown() override { Password_SetRandomSourceForTest(nullptr); }
};

}  // namespace

TEST(Password, AcceptsExactlyTheCodesOfEachSet) {
  for (const CharsetCase &c : Charsets()) {
    for (int code = 0; code < 256; ++code) {
      bool member = code != 0 && c.members.find(static_cast<char>(code)) !=
                                     std::string::npos;
      EXPECT_EQ(Password_Accepts(c.charset, code), member)
          << c.name << " code " << code;
    }
  }
  for (int code = 0; code < 256; ++code) {
    EXPECT_FALSE(Password_Accepts(PASSWORD_CHARSET_NONE, code));
    EXPECT_FALSE(Password_Accepts(5, code));
    EXPECT_FALSE(Password_Accepts(-1, code));
  }
}

// Every character drawn from the system's generator lies in the set, at
// each length the dialog offers and at its ends.
TEST(Password, SystemDrawsStayInTheSetAtEveryLength) {
  for (const CharsetCase &c : Charsets()) {
    for (int length : {1, 4, 10, 48, 49}) {
      for (int round = 0; round < 20; ++round) {
        std::string text = Password_Generate(c.charset, length);
        ASSERT_EQ(text.size(), static_cast<std::size_t>(length)) << c.name;
        for (char ch : text)
          ASSERT_NE(c.members.find(ch), std::string::npos)
              << c.name << " gave code " << static_cast<int>(ch);
      }
    }
  }
}

TEST(Password, NamedSetsNeverYieldTheExcludedCodes) {
  for (int round = 0; round < 200; ++round) {
    std::string all = Password_Generate(PASSWORD_CHARSET_ALL, 49);
    EXPECT_EQ(all.find(' '), std::string::npos) << all;
    for (char ch : std::string(Password_Generate(PASSWORD_CHARSET_LETTERS, 49)))
      EXPECT_FALSE(ch >= 91 && ch <= 96) << "code " << static_cast<int>(ch);
    for (char ch : std::string(Password_Generate(PASSWORD_CHARSET_NUMBERS, 49)))
      EXPECT_TRUE(ch >= '0' && ch <= '9') << "code " << static_cast<int>(ch);
  }
}

TEST(Password, EmptyForNoLengthOrNoSet) {
  struct Case {
    PasswordCharset charset;
    int length;
  };
  for (Case c : {Case{PASSWORD_CHARSET_ALL, 0}, Case{PASSWORD_CHARSET_ALL, -3},
                 Case{PASSWORD_CHARSET_NUMBERS, 0},
                 Case{PASSWORD_CHARSET_NONE, 10}, Case{7, 10}, Case{-1, 50}}) {
    EXPECT_STREQ(Password_Generate(c.charset, c.length), "")
        << c.charset << "/" << c.length;
  }
}

// The result buffer holds 49 characters; a longer request is cut there
// rather than written past the buffer.
TEST(Password, ALongerRequestIsCutToTheLongest) {
  EXPECT_EQ(std::strlen(Password_Generate(PASSWORD_CHARSET_ALL, 49)), 49u);
  EXPECT_EQ(std::strlen(Password_Generate(PASSWORD_CHARSET_ALL, 1000)), 49u);
}

// The longest password made is what every password field of the pages
// holds, so that a password made here is kept whole wherever it is pasted.
TEST(Password, TheLongestFitsEveryPasswordField) {
  int passwordFields = 0;
  for (const SectionInfo &info : SECTIONS) {
    const PageLayout *layout = Page_Layout(info.code);
    ASSERT_NE(layout, nullptr);
    for (int i = 0; i < layout->count; ++i) {
      if (!layout->bindings[i].scrambled) continue;
      ++passwordFields;
      EXPECT_EQ(layout->bindings[i].limit,
                static_cast<unsigned>(PASSWORD_MAX_LENGTH))
          << info.stem << " " << layout->bindings[i].field;
    }
  }
  EXPECT_GT(passwordFields, 0);
}

TEST(Password, EachCallClearsTheBuffer) {
  const char *first = Password_Generate(PASSWORD_CHARSET_ALL, 49);
  const char *second = Password_Generate(PASSWORD_CHARSET_NUMBERS, 4);
  EXPECT_EQ(first, second);  // one buffer, overwritten by the next call
  EXPECT_EQ(std::strlen(second), 4u);
  for (int i = 4; i <= PASSWORD_MAX_LENGTH; ++i) EXPECT_EQ(second[i], 0);
}

TEST(Password, ClearResultWipesTheLastPassword) {
  const char *result = Password_Generate(PASSWORD_CHARSET_ALL, 49);
  ASSERT_EQ(std::strlen(result), 49u);
  Password_ClearResult();
  for (int i = 0; i <= PASSWORD_MAX_LENGTH; ++i) EXPECT_EQ(result[i], 0);
}

// With draws uniform over 0 to 127 every character of a 10-character set is
// hit with probability 10/128 per draw; in 49,000 characters each digit is
// expected about 4,900 times, so a missing digit (or one seen less than half
// as often as expected) means the draws are not uniform over the set.
TEST(Password, EveryCharacterOfTheSetAppears) {
  std::vector<int> counts(10, 0);
  for (int round = 0; round < 1000; ++round)
    for (char ch : std::string(Password_Generate(PASSWORD_CHARSET_NUMBERS, 49)))
      ++counts[ch - '0'];
  for (int digit = 0; digit < 10; ++digit)
    EXPECT_GT(counts[digit], 2500) << "digit " << digit;

  std::set<char> seen;
  for (int round = 0; round < 400; ++round)
    for (char ch : std::string(Password_Generate(PASSWORD_CHARSET_ALL, 49)))
      seen.insert(ch);
  EXPECT_EQ(seen.size(), 94u);
}

// Each character is the first draw that falls in the set: values outside it
// are skipped, never scaled into it. Draws are the low seven bits of each
// byte.
TEST_F(PasswordScripted, CharactersAreTheFirstAcceptedDraws) {
  // 'A'+128 gives 'A' (low seven bits); ' ' and 0x7F are never accepted;
  // '[' lies between the letter ranges.
  g_script = std::string("\x20\x7F[") + static_cast<char>('A' + 128) + "5z" +
             std::string(256, '\0');
  g_script.resize(256);
  EXPECT_STREQ(Password_Generate(PASSWORD_CHARSET_LETTERS, 2), "Az");
  EXPECT_EQ(g_sourceCalls, 1);

  g_script = "  7x9" + std::string(251, '!');
  g_scriptAt = 0;
  EXPECT_STREQ(Password_Generate(PASSWORD_CHARSET_NUMBERS, 2), "79");
}

// The draws come a buffer at a time, not one system call per draw.
TEST_F(PasswordScripted, DrawsComeFromFewBufferedCalls) {
  // 255 rejected bytes, then digits: 49 digits from two buffers.
  g_script = std::string(255, 'x') + std::string(1000, '3');
  EXPECT_STREQ(Password_Generate(PASSWORD_CHARSET_NUMBERS, 49),
               std::string(49, '3').c_str());
  EXPECT_EQ(g_sourceCalls, 2);
}

TEST_F(PasswordScripted, NoDrawForNoSet) {
  EXPECT_STREQ(Password_Generate(PASSWORD_CHARSET_NONE, 20), "");
  EXPECT_STREQ(Password_Generate(PASSWORD_CHARSET_ALL, 0), "");
  EXPECT_EQ(g_sourceCalls, 0);
}

// A failing random source yields no password at all rather than a partial
// or predictable one.
TEST_F(PasswordScripted, FailingSourceGivesTheEmptyText) {
  Password_SetRandomSourceForTest(FailingSource);
  EXPECT_STREQ(Password_Generate(PASSWORD_CHARSET_ALL, 10), "");
  // A source that fails part-way: 256 bytes of which only three are digits.
  Password_SetRandomSourceForTest(ScriptedSource);
  g_script = "1" + std::string(254, 'x') + "2";
  g_scriptAt = 0;
  EXPECT_STREQ(Password_Generate(PASSWORD_CHARSET_NUMBERS, 3), "");
}

// The system source fills large requests completely (the Windows version
// asks in parts of 64 KiB): every byte value turns up, and two requests
// differ.
TEST(RandomSource, FillsLargeRequestsWithFreshBytes) {
  std::vector<unsigned char> first(200000, 0), second(200000, 0);
  ASSERT_TRUE(Random_FillSystem(first.data(), first.size()));
  ASSERT_TRUE(Random_FillSystem(second.data(), second.size()));
  EXPECT_NE(first, second);
  std::vector<int> counts(256, 0);
  for (unsigned char b : first) ++counts[b];
  // About 781 of each value are expected.
  for (int value = 0; value < 256; ++value)
    EXPECT_GT(counts[value], 390) << "byte " << value;
  // The tail of the request, past the last whole part, is filled too.
  std::vector<int> tail(256, 0);
  for (std::size_t i = first.size() - 4000; i < first.size(); ++i)
    ++tail[first[i]];
  int distinct = 0;
  for (int n : tail) distinct += n > 0;
  EXPECT_GT(distinct, 200);
  EXPECT_TRUE(Random_FillSystem(first.data(), 0));
}
