// Keyword order: the KEYWORD_TAG key is the keyword blank-padded to 50
// bytes, compared as unsigned bytes.
#include "sections/keyword_order.h"

#include <cstring>

namespace {
// Compares keywords as fixed-width keys without building the padded copies, and finds a new
// keyword's place by a linear scan that stops at the first greater entry.
unsigned char KeyByte(const char *text, size_t length, size_t i) {
  return i < length ? static_cast<unsigned char>(text[i]) : ' ';
}
}  // namespace

int Keyword_Compare(const char *a, const char *b) {
  const size_t la = a != nullptr ? std::strlen(a) : 0;
  const size_t lb = b != nullptr ? std::strlen(b) : 0;
  for (size_t i = 0; i < KEYWORD_WIDTH; ++i) {
    const int ca = KeyByte(a, la, i);
    const int cb = KeyByte(b, lb, i);
    // "ab" against "ab!" differs at the third byte, 32 - 33 = -1; "ab" and "ab " compare equal.
    if (ca != cb) return ca - cb;
  }
  return 0;
}

int Keyword_InsertIndex(const std::vector<std::string> &entries,
                        const char *keyword) {
  int index = 0;
  for (const std::string &entry : entries) {
    if (Keyword_Compare(entry.c_str(), keyword) > 0) break;
    ++index;
  }
  return index;
}
