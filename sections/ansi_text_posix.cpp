// The ANSI code page on POSIX systems: Windows-1252. Bytes below 0x80 are
// ASCII, 0xA0 to 0xFF are the Latin-1 characters of the same number, and
// 0x80 to 0x9F are the table below (the five bytes Windows-1252 leaves
// unassigned stand for the C1 control of the same number, as on Windows).
#include "sections/ansi_text.h"

#include "sections/utf8_text.h"

#include <cstdint>

namespace {
const uint32_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
const char kDefault = '?';

uint32_t CharacterOf(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

// The byte of a character; false when Windows-1252 has none.
bool ByteOf(uint32_t character, unsigned char *byte) {
  if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
    *byte = static_cast<unsigned char>(character);
    return true;
  }
  for (unsigned k = 0; k < 32; ++k) {
    if (kHigh[k] == character) {
      *byte = static_cast<unsigned char>(0x80 + k);
      return true;
    }
  }
  return false;
}
}  // namespace

std::string Ansi_FromUtf8(const std::string &utf8,
                          std::vector<AnsiLost> *lost) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t pos = 0; pos < utf8.size();) {
    const size_t start = pos;
    const uint32_t character = Utf8_Next(utf8, &pos);
    unsigned char byte = 0;
    if (ByteOf(character, &byte)) {
      out.push_back(static_cast<char>(byte));
      continue;
    }
    out.push_back(kDefault);
    if (lost != nullptr)
      lost->push_back(
          {utf8.substr(start, pos - start), std::string(1, kDefault)});
  }
  return out;
}

std::string Ansi_ToUtf8(const std::string &ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi)
    Utf8_Append(CharacterOf(static_cast<unsigned char>(c)), &out);
  return out;
}

bool Ansi_UseCodePage(unsigned codePage) {
  return codePage == 0 || codePage == 1252;
}
