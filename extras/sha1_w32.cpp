// SHA-1 on Windows: the CryptoAPI's base provider (advapi32), present
// from Windows 95 OSR2 on and in Wine. One provider context is acquired on
// first use and kept for the run (acquiring one costs more than hashing a
// password).
#include "extras/sha1.h"

#include <windows.h>
#include <wincrypt.h>

#include <cstring>

namespace {

HCRYPTPROV g_provider = 0;

bool Sha1_Provider(HCRYPTPROV *provider) {
  if (g_provider == 0 &&
      !CryptAcquireContextA(&g_provider, nullptr, nullptr, PROV_RSA_FULL,
                            CRYPT_VERIFYCONTEXT | CRYPT_SILENT)) {
    g_provider = 0;
    return false;
  }
  *provider = g_provider;
  return true;
}

}  // namespace

bool Sha1_Digest(const void *bytes, std::size_t size,
                 unsigned char digest[SHA1_DIGEST_SIZE]) {
  std::memset(digest, 0, SHA1_DIGEST_SIZE);
  HCRYPTPROV provider = 0;
  if (!Sha1_Provider(&provider)) return false;
  HCRYPTHASH hash = 0;
  if (!CryptCreateHash(provider, CALG_SHA1, 0, 0, &hash)) return false;
  bool ok = true;
  const BYTE *in = static_cast<const BYTE *>(bytes);
  while (ok && size > 0) {
    DWORD part = size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(size);
    ok = CryptHashData(hash, in, part, 0) != FALSE;
    in += part;
    size -= part;
  }
  DWORD length = SHA1_DIGEST_SIZE;
  ok = ok && CryptGetHashParam(hash, HP_HASHVAL, digest, &length, 0) &&
       length == SHA1_DIGEST_SIZE;
  CryptDestroyHash(hash);
  if (!ok) std::memset(digest, 0, SHA1_DIGEST_SIZE);
  return ok;
}
