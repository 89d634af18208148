// The strength estimate: zxcvbn-c's own test cases through our build, the
// thresholds of the ratings, the reasons for passwords people use, and the
// ratings of the generator's random passwords of each set and length.
#include "extras/password_gen.h"
#include "extras/password_strength.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

#ifdef QV_ZXCVBN_TESTCASES
// Each line of testcases.txt is a password, a tab or two blanks, and the
// bits zxcvbn-c's authors expect; blank lines and lines that start with '#'
// are comments. Their own check allows 1% either way.
TEST(StrengthEstimate, MeetsZxcvbnsOwnTestCases) {
  std::ifstream in(QV_ZXCVBN_TESTCASES, std::ios::binary);
  ASSERT_TRUE(in.good()) << QV_ZXCVBN_TESTCASES;
  std::string line;
  int cases = 0;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 3 || line[0] == '#') continue;
    size_t cut = line.find('\t');
    if (cut == std::string::npos) cut = line.find("  ");
    ASSERT_NE(cut, std::string::npos) << "line " << number << ": " << line;
    const size_t first = line.find_first_not_of(" \t");
    const std::string password = line.substr(first, cut - first);
    const double expected = std::atof(line.c_str() + cut);
    ASSERT_GT(expected, 0.0) << "line " << number;
    const StrengthRating rating = Strength_Rate(password.c_str());
    EXPECT_NEAR(rating.bits / expected, 1.0, 0.01)
        << "line " << number << " <" << password << ">: " << rating.bits
        << " bits, expected " << expected;
    ++cases;
  }
  // The file of zxcvbn-c 2.5 holds 57; a file read short would pass above.
  EXPECT_GE(cases, 50);
}
#endif

TEST(StrengthRating, ThresholdsAreKeePassXCs) {
  struct Case {
    double bits;
    StrengthLevel level;
  } cases[] = {
      {0.0, STRENGTH_POOR},        {39.99, STRENGTH_POOR},
      {40.0, STRENGTH_WEAK},       {64.99, STRENGTH_WEAK},
      {65.0, STRENGTH_GOOD},       {99.99, STRENGTH_GOOD},
      {100.0, STRENGTH_EXCELLENT}, {566.0, STRENGTH_EXCELLENT},
      {-3.0, STRENGTH_POOR},       {std::nan(""), STRENGTH_POOR},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(Strength_LevelOf(c.bits), c.level) << c.bits;
  }
  EXPECT_STREQ(Strength_LevelName(STRENGTH_POOR), "Poor");
  EXPECT_STREQ(Strength_LevelName(STRENGTH_WEAK), "Weak");
  EXPECT_STREQ(Strength_LevelName(STRENGTH_GOOD), "Good");
  EXPECT_STREQ(Strength_LevelName(STRENGTH_EXCELLENT), "Excellent");
}

// Passwords people use: common words, years and dates, keyboard walks,
// sequences, repeats, substitutions; the reason names what makes each one
// guessable, in the order it appears.
TEST(StrengthRating, NamesWhatMakesAPasswordGuessable) {
  struct Case {
    const char *password;
    StrengthLevel level;
    const char *reason;
  } cases[] = {
      {"password", STRENGTH_POOR, "a dictionary word"},
      {"summer2019", STRENGTH_POOR, "a dictionary word and a year"},
      {"julia1987", STRENGTH_POOR, "a dictionary word and a year"},
      {"Summer2019!", STRENGTH_POOR,
       "a dictionary word, a year and 1 other character"},
      {"P@ssw0rd", STRENGTH_POOR, "a dictionary word with substitutions"},
      {"Tr0ub4dour&3", STRENGTH_POOR,
       "a dictionary word with substitutions and 2 other characters"},
      {"correcthorsebatterystaple", STRENGTH_WEAK, "4 dictionary words"},
      {"monkey123", STRENGTH_POOR, "a dictionary word and a sequence"},
      {"1qaz2wsx3edc", STRENGTH_POOR,
       "a dictionary word and a keyboard pattern"},
      {"xsw2cde3", STRENGTH_POOR, "2 keyboard patterns"},
      {"lkjhgf", STRENGTH_POOR, "a keyboard pattern"},
      {"2019", STRENGTH_POOR, "a year"},
      {"13/3/1997", STRENGTH_POOR, "a date"},
      {"12-05-1990", STRENGTH_POOR, "a date"},
      {"abcdefgh", STRENGTH_POOR, "a sequence"},
      {"aaaaaaaa", STRENGTH_POOR, "a repeat"},
      {"19871987", STRENGTH_POOR, "a repeat"},
      {"pass.word.pass.word.", STRENGTH_WEAK, "a repeat"},
      {"xK9#mQ2v", STRENGTH_WEAK, "no pattern, 8 characters"},
      {"h7$Kp2@xLq9!", STRENGTH_GOOD, "no pattern, 12 characters"},
      {"a", STRENGTH_POOR, "no pattern, 1 character"},
      {"", STRENGTH_POOR, "an empty password"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.password);
    const StrengthRating rating = Strength_Rate(c.password);
    EXPECT_EQ(rating.level, c.level) << rating.bits << " bits";
    EXPECT_EQ(rating.reason, c.reason);
  }
  EXPECT_EQ(Strength_Rate(nullptr).reason, "an empty password");
}

TEST(StrengthRating, TextsShowTheLevelWholeBitsAndTheReason) {
  const StrengthRating rating = Strength_Rate("summer2019");
  EXPECT_EQ(rating.bits, 14.25);  // kept to hundredths
  EXPECT_EQ(Strength_StatusText(rating),
            "Password strength: Poor (14 bits): a dictionary word and a year");
  // Shown bits are rounded down, so that they agree with the level.
  StrengthRating edge;
  edge.level = Strength_LevelOf(39.99);
  edge.bits = 39.99;
  edge.reason = "no pattern, 7 characters";
  EXPECT_EQ(Strength_Text(edge), "Poor (39 bits): no pattern, 7 characters");
  EXPECT_EQ(Strength_ShownBits(5.0), 5);
  EXPECT_EQ(Strength_ShownBits(-1.0), 0);
  EXPECT_EQ(Strength_Text(Strength_Rate("aaaaaaaa")),
            "Poor (5 bits): a repeat");
}

// A fixed stream of random bytes, so that the passwords are the same on
// every run.
uint64_t g_state = 0;
bool FixedSource(unsigned char *bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    g_state = g_state * 6364136223846793005ULL + 1442695040888963407ULL;
    bytes[i] = static_cast<unsigned char>(g_state >> 56);
  }
  return true;
}

// The generator's passwords: zxcvbn finds short words and walks inside
// random strings, so a random password rates below what its length alone
// gives (a length x log2 of its set's size); the lengths below are those
// where every one of 50 passwords falls on the same side of a threshold.
TEST(StrengthRating, RatesTheGeneratorsPasswordsBySetAndLength) {
  struct Case {
    PasswordCharset charset;
    int setSize;
    int length;
    StrengthLevel level;
  } cases[] = {
      {PASSWORD_CHARSET_ALL, 94, 4, STRENGTH_POOR},
      {PASSWORD_CHARSET_ALL, 94, 6, STRENGTH_POOR},
      {PASSWORD_CHARSET_ALL, 94, 14, STRENGTH_GOOD},
      {PASSWORD_CHARSET_ALL, 94, 24, STRENGTH_EXCELLENT},
      {PASSWORD_CHARSET_ALL, 94, PASSWORD_MAX_LENGTH, STRENGTH_EXCELLENT},
      {PASSWORD_CHARSET_LETTERS, 52, 6, STRENGTH_POOR},
      {PASSWORD_CHARSET_LETTERS, 52, 30, STRENGTH_EXCELLENT},
      {PASSWORD_CHARSET_NUMBERS, 10, 4, STRENGTH_POOR},
      {PASSWORD_CHARSET_NUMBERS, 10, 10, STRENGTH_POOR},
      {PASSWORD_CHARSET_NUMBERS, 10, 30, STRENGTH_GOOD},
      {PASSWORD_CHARSET_NUMBERS, 10, 40, STRENGTH_EXCELLENT},
      {PASSWORD_CHARSET_ALPHANUM, 62, 6, STRENGTH_POOR},
      {PASSWORD_CHARSET_ALPHANUM, 62, 30, STRENGTH_EXCELLENT},
  };
  g_state = 20240527;
  Password_SetRandomSourceForTest(FixedSource);
  for (const Case &c : cases) {
    const double whole = c.length * std::log2(static_cast<double>(c.setSize));
    for (int k = 0; k < 50; ++k) {
      const std::string password = Password_Generate(c.charset, c.length);
      ASSERT_EQ(password.size(), static_cast<size_t>(c.length));
      const StrengthRating rating = Strength_Rate(password.c_str());
      SCOPED_TRACE(password);
      EXPECT_EQ(rating.level, c.level) << rating.bits << " bits";
      EXPECT_LE(rating.bits, whole + 0.5);
      EXPECT_GT(rating.bits, whole / 3);
      EXPECT_FALSE(rating.reason.empty());
    }
  }
  Password_SetRandomSourceForTest(nullptr);
  Password_ClearResult();
}

}  // namespace
