// The strength rating over zxcvbn-c. ZxcvbnMatch gives the estimate in bits
// and the chain of matches its cheapest cover of the password used: each a
// span of the password with the kind of pattern (or brute force) that
// guesses it. The reason is made from that chain; a pattern of one or two
// characters (zxcvbn takes "!" for a substituted "i", "try" inside random
// letters for a word) is counted among the other characters, as it says
// nothing about why the password is weak, unless it is guessed at once.
#include "extras/password_strength.h"

#include "zxcvbn.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The kinds of pattern a reason names, in the words it uses.
enum PatternKind {
  PATTERN_WORD,
  PATTERN_WORD_SUBSTITUTED,
  PATTERN_KEYBOARD,
  PATTERN_REPEAT,
  PATTERN_SEQUENCE,
  PATTERN_DATE,
  PATTERN_YEAR,
  PATTERN_KIND_COUNT,
  PATTERN_NONE = -1  // brute force, or the tail of a very long password
};

struct KindWords {
  const char *one;   // "a dictionary word"
  const char *many;  // "dictionary words" (after the count)
};

const KindWords KIND_WORDS[PATTERN_KIND_COUNT] = {
    {"a dictionary word", "dictionary words"},
    {"a dictionary word with substitutions",
     "dictionary words with substitutions"},
    {"a keyboard pattern", "keyboard patterns"},
    {"a repeat", "repeats"},
    {"a sequence", "sequences"},
    {"a date", "dates"},
    {"a year", "years"},
};

bool AllDigits(const char *text, int length) {
  for (int i = 0; i < length; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

PatternKind KindOf(const ZxcMatch_t &match, const char *password) {
  const int type = static_cast<int>(match.Type);
  if ((type & MULTIPLE_MATCH) != 0) return PATTERN_REPEAT;
  switch (type) {
    case DICTIONARY_MATCH:
    case USER_MATCH:
      return PATTERN_WORD;
    case DICT_LEET_MATCH:
    case USER_LEET_MATCH:
      return PATTERN_WORD_SUBSTITUTED;
    case SPATIAL_MATCH:
      return PATTERN_KEYBOARD;
    case REPEATS_MATCH:
      return PATTERN_REPEAT;
    case SEQUENCE_MATCH:
      return PATTERN_SEQUENCE;
    case DATE_MATCH:
      // A date of four digits alone is a year.
      return match.Length == 4 && AllDigits(password + match.Begin, 4)
                 ? PATTERN_YEAR
                 : PATTERN_DATE;
    case YEAR_MATCH:
      return PATTERN_YEAR;
    default:
      return PATTERN_NONE;
  }
}

// Guessing a pattern of three characters in fewer bits than this makes it
// worth naming ("123", "abc", "aaa").
const double TRIVIAL_BITS = 5.0;

// Whether a match counts in the reason: four characters or more, or three
// that are half of the password or trivially guessed.
bool PatternCounts(const ZxcMatch_t &match, int total) {
  if (match.Length >= 4) return true;
  return match.Length == 3 &&
         (2 * match.Length >= total || match.Entrpy < TRIVIAL_BITS);
}

std::string Counted(int count, const char *one, const char *many) {
  if (count == 1) return one;
  return std::to_string(count) + " " + many;
}

std::string JoinedList(const std::vector<std::string> &parts) {
  std::string text;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

std::string ReasonOf(const ZxcMatch_t *matches, const char *password,
                     int total) {
  int counts[PATTERN_KIND_COUNT] = {};
  std::vector<PatternKind> order;  // kinds in the order they first appear
  int covered = 0;
  for (const ZxcMatch_t *m = matches; m != nullptr; m = m->Next) {
    if (m->Length <= 0 || m->Begin < 0 || m->Begin + m->Length > total)
      continue;
    const PatternKind kind = KindOf(*m, password);
    if (kind == PATTERN_NONE || !PatternCounts(*m, total)) continue;
    if (counts[kind]++ == 0) order.push_back(kind);
    covered += m->Length;
  }
  const int others = total > covered ? total - covered : 0;
  if (order.empty())
    return "no pattern, " + Counted(others, "1 character", "characters");
  std::vector<std::string> parts;
  parts.reserve(order.size() + 1);
  for (PatternKind kind : order)
    parts.push_back(
        Counted(counts[kind], KIND_WORDS[kind].one, KIND_WORDS[kind].many));
  if (others > 0)
    parts.push_back(Counted(others, "1 other character", "other characters"));
  return JoinedList(parts);
}

}  // namespace

StrengthLevel Strength_LevelOf(double bits) {
  if (!(bits >= STRENGTH_WEAK_BITS)) return STRENGTH_POOR;  // NaN too
  if (bits < STRENGTH_GOOD_BITS) return STRENGTH_WEAK;
  if (bits < STRENGTH_EXCELLENT_BITS) return STRENGTH_GOOD;
  return STRENGTH_EXCELLENT;
}

const char *Strength_LevelName(StrengthLevel level) {
  switch (level) {
    case STRENGTH_POOR:
      return "Poor";
    case STRENGTH_WEAK:
      return "Weak";
    case STRENGTH_GOOD:
      return "Good";
    case STRENGTH_EXCELLENT:
      return "Excellent";
  }
  return "Poor";
}

StrengthRating Strength_Rate(const char *password) {
  StrengthRating rating;
  if (password == nullptr || password[0] == '\0') {
    rating.reason = "an empty password";
    return rating;
  }
  ZxcMatch_t *matches = nullptr;
  const double bits = ZxcvbnMatch(password, nullptr, &matches);
  // Kept to hundredths, as zxcvbn's own figures are, so that the level and
  // the whole bits shown agree (5.0 is not 4.9999...).
  rating.bits = std::isfinite(bits) && bits > 0.0
                    ? std::round(bits * 100.0) / 100.0
                    : 0.0;
  rating.level = Strength_LevelOf(rating.bits);
  rating.reason =
      ReasonOf(matches, password, static_cast<int>(std::strlen(password)));
  ZxcvbnFreeInfo(matches);
  return rating;
}

int Strength_ShownBits(double bits) {
  if (!(bits > 0.0)) return 0;
  if (bits > 100000.0) return 100000;
  return static_cast<int>(std::floor(bits));
}

std::string Strength_Text(const StrengthRating &rating) {
  return std::string(Strength_LevelName(rating.level)) + " (" +
         std::to_string(Strength_ShownBits(rating.bits)) +
         " bits): " + rating.reason;
}

std::string Strength_StatusText(const StrengthRating &rating) {
  return "Password strength: " + Strength_Text(rating);
}
