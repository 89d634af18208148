// SHA-1 from the platform (nettle natively, the CryptoAPI under Windows)
// against the digests FIPS 180 publishes and those the Pwned Passwords list
// names well-known passwords by.
#include "extras/sha1.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string HexOf(const std::string &bytes) {
  unsigned char digest[SHA1_DIGEST_SIZE];
  EXPECT_TRUE(Sha1_Digest(bytes.data(), bytes.size(), digest));
  return Sha1_Hex(digest);
}

TEST(Sha1, GivesTheKnownDigests) {
  struct Case {
    std::string bytes;
    const char *hex;
  } cases[] = {
      {"", "DA39A3EE5E6B4B0D3255BFEF95601890AFD80709"},
      {"abc", "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983E441C3BD26EBAAE4AA1F95129E5E54670F1"},
      {"password", "5BAA61E4C9B93F3F0682250B6CF8331B7EE68FD8"},
      {"P@ssw0rd", "21BD12DC183F740EE76F27B78EB39C8AD972A757"},
      // Bytes above 127 are hashed as they are (ANSI "é").
      {std::string("caf\xe9"), "D2F52BC4406898FC722C0B4E314F9B46FC85CDE4"},
      {std::string(1000000, 'a'), "34AA973CD4C4DAA4F61EEB2BDBAD27316534016F"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(HexOf(c.bytes), c.hex) << c.bytes.substr(0, 60);
  }
}

TEST(Sha1, HexIsFortyUpperCaseDigits) {
  unsigned char digest[SHA1_DIGEST_SIZE];
  for (int i = 0; i < SHA1_DIGEST_SIZE; ++i)
    digest[i] = static_cast<unsigned char>(i * 13 + 7);
  EXPECT_EQ(Sha1_Hex(digest), "0714212E3B4855626F7C8996A3B0BDCAD7E4F1FE");
}

}  // namespace
