// SHA-1 digests, for looking passwords up in a Pwned Passwords list (whose
// lines are named by the SHA-1 of each password). The digest comes from
// the platform: the Win32 crypto calls in the program, nettle in the native
// build.
#ifndef QUORVANE_EXTRAS_SHA1_H
#define QUORVANE_EXTRAS_SHA1_H

#include <cstddef>
#include <string>

enum { SHA1_DIGEST_SIZE = 20, SHA1_HEX_LENGTH = 40 };

// The SHA-1 digest of bytes[0..size) into digest. False when the platform
// could not compute it (digest is then zeros).
bool Sha1_Digest(const void *bytes, std::size_t size,
                 unsigned char digest[SHA1_DIGEST_SIZE]);

// The digest as 40 upper-case hexadecimal digits, as the list writes it.
std::string Sha1_Hex(const unsigned char digest[SHA1_DIGEST_SIZE]);

#endif
