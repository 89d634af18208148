// Random passwords: a character set and a length in, a text out.
#ifndef QUORVANE_EXTRAS_PASSWORD_GEN_H
#define QUORVANE_EXTRAS_PASSWORD_GEN_H

#include <cstddef>

// Selects the accepted character codes.
using PasswordCharset = int;
enum {
  PASSWORD_CHARSET_NONE = 0,     // nothing: the result is empty
  PASSWORD_CHARSET_ALL = 1,      // 33 to 126: printable ASCII, no space
  PASSWORD_CHARSET_LETTERS = 2,  // 65 to 90 and 97 to 122
  PASSWORD_CHARSET_NUMBERS = 3,  // 48 to 57
  PASSWORD_CHARSET_ALPHANUM = 4  // 48 to 57, 65 to 90 and 97 to 122
};

// The longest password made: the most any password field holds (a field of
// 50 bytes keeps 49 characters), so that a password made here is never cut
// where it is kept.
enum { PASSWORD_MAX_LENGTH = 49 };

// Whether code belongs to charset's set (never for an unknown charset).
bool Password_Accepts(PasswordCharset charset, int code);

// Returns the generator's own buffer (PASSWORD_MAX_LENGTH characters and a
// terminator), cleared and refilled by every call. The text has exactly
// length characters (at most PASSWORD_MAX_LENGTH), each a random draw accepted
// only when it falls in charset's set, so every character of the set is equally
// likely. A length of 0 or less, charset 0 or an unknown charset give the empty
// text; so does a failure of the system's random generator.
const char *Password_Generate(PasswordCharset charset, int length);

// Overwrites the result buffer with zeros, once its text has been taken
// (the last password made is not kept in the program's memory).
void Password_ClearResult();

// For tests: replaces the system's random generator (null restores it).
// The source fills the given bytes and returns false on failure.
using PasswordRandomSource = bool (*)(unsigned char *bytes, std::size_t count);
void Password_SetRandomSourceForTest(PasswordRandomSource source);

#endif
