// The password generator. Each character is a raw random draw of seven
// bits (0 to 127, every value equally likely) kept only when it is a code of
// the chosen set; draws outside the set are thrown away, never scaled or
// reduced, so every character of the set is equally likely. The draws come
// from the system's cryptographic generator, a buffer at a time.
#include "extras/password_gen.h"

#include "extras/random_source.h"
#include "storage/secret_wipe.h"

#include <cstring>

namespace {

char g_result[PASSWORD_MAX_LENGTH + 1];
PasswordRandomSource g_source = nullptr;

// Random bytes taken from the source one buffer at a time.
struct DrawBuffer {
  unsigned char bytes[256];
  std::size_t next = sizeof bytes;
  bool failed = false;

  ~DrawBuffer() { Secret_Wipe(bytes, sizeof bytes); }

  // The next draw, 0 to 127; -1 once the source has failed.
  int Draw() {
    if (failed) return -1;
    if (next == sizeof bytes) {
      bool ok = g_source != nullptr ? g_source(bytes, sizeof bytes)
                                    : Random_FillSystem(bytes, sizeof bytes);
      if (!ok) {
        failed = true;
        return -1;
      }
      next = 0;
    }
    return bytes[next++] & 0x7F;
  }
};

bool Password_IsDigit(int code) { return code >= 48 && code <= 57; }

bool Password_IsLetter(int code) {
  return (code >= 65 && code <= 90) || (code >= 97 && code <= 122);
}

}  // namespace

bool Password_Accepts(PasswordCharset charset, int code) {
  switch (charset) {
    case PASSWORD_CHARSET_ALL:
      return code >= 33 && code <= 126;
    case PASSWORD_CHARSET_LETTERS:
      return Password_IsLetter(code);
    case PASSWORD_CHARSET_NUMBERS:
      return Password_IsDigit(code);
    case PASSWORD_CHARSET_ALPHANUM:
      return Password_IsLetter(code) || Password_IsDigit(code);
    default:
      return false;
  }
}

const char *Password_Generate(PasswordCharset charset, int length) {
  std::memset(g_result, 0, sizeof g_result);
  if (length <= 0) return g_result;
  if (length > PASSWORD_MAX_LENGTH) length = PASSWORD_MAX_LENGTH;
  if (charset < PASSWORD_CHARSET_ALL || charset > PASSWORD_CHARSET_ALPHANUM)
    return g_result;  // no set: no draw is made
  DrawBuffer draws;
  for (int i = 0; i < length; ++i) {
    int code = 256;  // lies in no set
    while (!Password_Accepts(charset, code)) {
      code = draws.Draw();
      if (code < 0) {
        std::memset(g_result, 0, sizeof g_result);
        return g_result;
      }
    }
    g_result[i] = static_cast<char>(code);
  }
  return g_result;
}

void Password_ClearResult() { Secret_Wipe(g_result, sizeof g_result); }

void Password_SetRandomSourceForTest(PasswordRandomSource source) {
  g_source = source;
}
