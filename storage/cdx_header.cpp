// Index header encoding.
#include "storage/cdx_header.h"

#include "storage/cdx_node.h"

#include <cstring>

bool CdxHeader_Encode(const CdxHeader &header, unsigned char *bytes) {
  size_t keyPool = header.keyExpression.size() + 1;
  size_t forPool = header.forExpression.size() + 1;
  if (keyPool + forPool > CDX_POOL_SIZE) return false;
  std::memset(bytes, 0, CDX_HEADER_SIZE);
  Cdx_PutLE32(bytes + CDX_HDR_ROOT, header.root);
  Cdx_PutLE32(bytes + CDX_HDR_FREE, header.freeHead);
  Cdx_PutLE32(bytes + CDX_HDR_MARK, header.mark);
  Cdx_PutLE16(bytes + 12, static_cast<uint16_t>(header.keyLength));
  bytes[14] = static_cast<unsigned char>(header.options);
  bytes[15] = 0x01;
  Cdx_PutLE16(bytes + 502, header.descending ? 1 : 0);
  Cdx_PutLE16(bytes + 504, static_cast<uint16_t>(keyPool));
  Cdx_PutLE16(bytes + 506, static_cast<uint16_t>(forPool));
  Cdx_PutLE16(bytes + 508, 0);
  Cdx_PutLE16(bytes + 510, static_cast<uint16_t>(keyPool));
  unsigned char *pool = bytes + 512;
  std::memcpy(pool, header.keyExpression.data(), keyPool - 1);
  std::memcpy(pool + keyPool, header.forExpression.data(), forPool - 1);
  return true;
}

namespace {

bool CdxHeader_PoolText(const unsigned char *pool, unsigned start,
                        unsigned length, std::string *text) {
  text->clear();
  if (length == 0) return true;
  if (start > CDX_POOL_SIZE || length > CDX_POOL_SIZE - start) return false;
  const unsigned char *p = pool + start;
  size_t n = 0;
  while (n < length && p[n] != 0) ++n;
  text->assign(reinterpret_cast<const char *>(p), n);
  return true;
}

}  // namespace

bool CdxHeader_Decode(const unsigned char *bytes, CdxHeader *header) {
  header->root = Cdx_GetLE32(bytes + CDX_HDR_ROOT);
  header->freeHead = Cdx_GetLE32(bytes + CDX_HDR_FREE);
  header->mark = Cdx_GetLE32(bytes + CDX_HDR_MARK);
  header->keyLength = Cdx_GetLE16(bytes + 12);
  header->options = bytes[14];
  header->descending = Cdx_GetLE16(bytes + 502) != 0;
  const unsigned char *pool = bytes + 512;
  return CdxHeader_PoolText(pool, Cdx_GetLE16(bytes + 508),
                            Cdx_GetLE16(bytes + 510), &header->keyExpression) &&
         CdxHeader_PoolText(pool, Cdx_GetLE16(bytes + 504),
                            Cdx_GetLE16(bytes + 506), &header->forExpression);
}
