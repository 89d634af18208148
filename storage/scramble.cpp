// The scrambled form of passwords.
#include "storage/scramble.h"

#include "storage/secret_wipe.h"

#include <cstring>

namespace {
// Separate buffers let a scrambled and an unscrambled text be held at once; a second call in the
// same direction overwrites the first result.
char g_scrambled[SCRAMBLE_BUFFER_SIZE];
char g_unscrambled[SCRAMBLE_BUFFER_SIZE];

// Shifts at most 49 bytes of text by sign * (k + position) into out.
const char *Shift(char *out, const char *text, int accountId, int sign) {
  // The loop fills bytes 0 to 48 at most, so this clearing supplies the terminator and makes a
  // null text give an empty string.
  std::memset(out, 0, SCRAMBLE_BUFFER_SIZE);
  if (text == nullptr) return out;
  const unsigned k = static_cast<unsigned>(accountId) & 0xFFu;
  for (unsigned i = 0; i < SCRAMBLE_BUFFER_SIZE - 1 && text[i] != '\0'; ++i) {
    const unsigned byte = static_cast<unsigned char>(text[i]);
    const unsigned shift = (k + i) & 0xFFu;
    // Adding 256 keeps the unsigned difference from wrapping below zero: byte 3 with shift 5 gives
    // 254, and 254 + 5 = 259 masks back to 3.
    const unsigned value = sign > 0 ? byte + shift : byte + 256u - shift;
    out[i] = static_cast<char>(value & 0xFFu);
  }
  return out;
}
}  // namespace

const char *Text_Scramble(const char *text, int accountId) {
  return Shift(g_scrambled, text, accountId, 1);
}

const char *Text_Unscramble(const char *text, int accountId) {
  return Shift(g_unscrambled, text, accountId, -1);
}

void Text_WipeResults() {
  Secret_Wipe(g_scrambled, sizeof g_scrambled);
  Secret_Wipe(g_unscrambled, sizeof g_unscrambled);
}

bool Text_ScrambleKeeps(const char *text, int accountId) {
  if (text == nullptr) return true;
  const size_t n = std::strlen(text);
  if (n > SCRAMBLE_BUFFER_SIZE - 1) return false;
  const unsigned k = static_cast<unsigned>(accountId) & 0xFFu;
  for (size_t i = 0; i < n; ++i) {
    const unsigned value =
        (static_cast<unsigned char>(text[i]) + k + static_cast<unsigned>(i)) &
        0xFFu;
    // A zero would end the stored text early: '8' (56) at position 0 with k 200 sums to 256,
    // masked to 0.
    if (value == 0) return false;
    if (i == n - 1 && value == ' ') return false;
  }
  return true;
}
