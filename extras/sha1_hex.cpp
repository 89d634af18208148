// The hexadecimal form of a SHA-1 digest.
#include "extras/sha1.h"

std::string Sha1_Hex(const unsigned char digest[SHA1_DIGEST_SIZE]) {
  static const char digits[] = "0123456789ABCDEF";
  std::string hex(SHA1_HEX_LENGTH, '0');
  for (size_t i = 0; i < SHA1_DIGEST_SIZE; ++i) {
    hex[2 * i] = digits[digest[i] >> 4];
    hex[2 * i + 1] = digits[digest[i] & 0x0F];
  }
  return hex;
}
