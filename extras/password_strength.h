// How strong a password is: zxcvbn's estimate of the guesses an attacker
// needs (zxcvbn-c, in bits: log2 of the guesses), a rating on the
// thresholds KeePassXC uses, and a reason in words from the kinds of
// pattern the estimate found. Nothing is kept: the password is only read.
#ifndef QUORVANE_EXTRAS_PASSWORD_STRENGTH_H
#define QUORVANE_EXTRAS_PASSWORD_STRENGTH_H

#include <string>

enum StrengthLevel {
  STRENGTH_POOR = 0,       // under 40 bits
  STRENGTH_WEAK = 1,       // 40 to under 65
  STRENGTH_GOOD = 2,       // 65 to under 100
  STRENGTH_EXCELLENT = 3,  // 100 and more
};

enum {
  STRENGTH_WEAK_BITS = 40,
  STRENGTH_GOOD_BITS = 65,
  STRENGTH_EXCELLENT_BITS = 100
};

struct StrengthRating {
  StrengthLevel level = STRENGTH_POOR;
  double bits = 0.0;   // log2 of the guesses
  std::string reason;  // "a dictionary word and a year"
};

// The level of an estimate of bits.
StrengthLevel Strength_LevelOf(double bits);
// "Poor", "Weak", "Good" or "Excellent".
const char *Strength_LevelName(StrengthLevel level);

// Rates password (a NUL-terminated text; null is taken as empty). The
// reason names, in the order they appear in the password, the patterns
// that the estimate used and that make up a good part of it: "a dictionary
// word", "a dictionary word with substitutions", "a keyboard pattern", "a
// repeat", "a sequence", "a date", "a year" (a kind found more than once
// is counted: "4 dictionary words"), followed by "and N other characters"
// for what no named pattern covers; "no pattern, N characters" when none
// was found; "an empty password" for the empty text.
StrengthRating Strength_Rate(const char *password);

// The bits as shown: whole bits, rounded down (so that the figure shown
// agrees with the level: 39.9 bits is Poor and shows 39).
int Strength_ShownBits(double bits);

// "Poor (31 bits): a dictionary word and a year".
std::string Strength_Text(const StrengthRating &rating);
// The status bar's line: "Password strength: " and Strength_Text.
std::string Strength_StatusText(const StrengthRating &rating);

#endif
