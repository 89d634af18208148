// UTF-8, the encoding of every CSV file the program reads or writes: its
// validity, its characters one at a time, and writing one.
#ifndef QUORVANE_SECTIONS_UTF8_TEXT_H
#define QUORVANE_SECTIONS_UTF8_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>

// The byte-order mark some writers put first.
#define UTF8_BYTE_ORDER_MARK "\xEF\xBB\xBF"

// Whether bytes are well-formed UTF-8: shortest forms only, no surrogate
// halves, nothing above U+10FFFF.
bool Utf8_Valid(const std::string &bytes);

// The character at *pos of valid UTF-8 text; *pos moves past it. A byte
// that does not start a well-formed character is taken as U+FFFD and
// passed over alone.
uint32_t Utf8_Next(const std::string &text, size_t *pos);

// Appends the UTF-8 form of a character (U+FFFD for one out of range).
void Utf8_Append(uint32_t character, std::string *out);

// The number of characters of valid UTF-8 text.
size_t Utf8_Length(const std::string &text);

#endif
