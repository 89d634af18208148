// UTF-8 reading and writing (RFC 3629).
#include "sections/utf8_text.h"

namespace {
const uint32_t kReplacement = 0xFFFD;

// The character of the well-formed sequence at pos, and its length; 0 when
// the bytes there are not one.
size_t Decode(const std::string &text, size_t pos, uint32_t *character) {
  const size_t n = text.size();
  const unsigned char lead = static_cast<unsigned char>(text[pos]);
  if (lead < 0x80) {
    *character = lead;
    return 1;
  }
  size_t length;
  uint32_t value;
  uint32_t smallest;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1Fu;
    smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0Fu;
    smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07u;
    smallest = 0x10000;
  } else {
    return 0;
  }
  if (n - pos < length) return 0;
  for (size_t k = 1; k < length; ++k) {
    const unsigned char c = static_cast<unsigned char>(text[pos + k]);
    if ((c & 0xC0) != 0x80) return 0;
    value = value << 6 | (c & 0x3Fu);
  }
  if (value < smallest || value > 0x10FFFF ||
      (value >= 0xD800 && value <= 0xDFFF))
    return 0;
  *character = value;
  return length;
}
}  // namespace

bool Utf8_Valid(const std::string &bytes) {
  uint32_t character = 0;
  for (size_t pos = 0; pos < bytes.size();) {
    const size_t length = Decode(bytes, pos, &character);
    if (length == 0) return false;
    pos += length;
  }
  return true;
}

uint32_t Utf8_Next(const std::string &text, size_t *pos) {
  uint32_t character = kReplacement;
  const size_t length = Decode(text, *pos, &character);
  *pos += length == 0 ? 1 : length;
  return length == 0 ? kReplacement : character;
}

void Utf8_Append(uint32_t character, std::string *out) {
  if (character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
    character = kReplacement;
  if (character < 0x80) {
    out->push_back(static_cast<char>(character));
  } else if (character < 0x800) {
    out->push_back(static_cast<char>(0xC0 | character >> 6));
    out->push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else if (character < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | character >> 12));
    out->push_back(static_cast<char>(0x80 | (character >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (character & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | character >> 18));
    out->push_back(static_cast<char>(0x80 | (character >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (character >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (character & 0x3F)));
  }
}

size_t Utf8_Length(const std::string &text) {
  size_t count = 0;
  for (size_t pos = 0; pos < text.size(); ++count) Utf8_Next(text, &pos);
  return count;
}
