// SHA-1 in the native build: nettle's.
#include "extras/sha1.h"

#include <nettle/sha1.h>

#include <cstring>

// Runs the input through a stack-held nettle context in a single update; no step reports failure,
// so the result is always true.
bool Sha1_Digest(const void *bytes, std::size_t size,
                 unsigned char digest[SHA1_DIGEST_SIZE]) {
  static_assert(SHA1_DIGEST_SIZE == 20, "nettle's SHA-1 digest is 20 bytes");
  struct sha1_ctx context;
  sha1_init(&context);
  // With size 0 the update is skipped, so bytes may be null and the digest is that of the empty
  // message.
  if (size > 0)
    sha1_update(&context, size, static_cast<const uint8_t *>(bytes));
  sha1_digest(&context, SHA1_DIGEST_SIZE, digest);
  std::memset(&context, 0, sizeof context);
  return true;
}
