// Index header encoding.
#include "storage/cdx_header.h"

#include "storage/byte_order.h"
#include "storage/cdx_node.h"

#include <cstring>

// Turns a CdxHeader into its 1024 bytes and back. Encoding makes sure both expressions fit the
// pool before it touches the buffer, then clears the buffer and fills it in; decoding reads the
// same offsets and takes both texts out through one helper that checks their bounds.
bool CdxHeader_Encode(const CdxHeader &header, unsigned char *bytes) {
  size_t keyPool = header.keyExpression.size() + 1;
  size_t forPool = header.forExpression.size() + 1;
  if (keyPool + forPool > CDX_POOL_SIZE) return false;
  std::memset(bytes, 0, CDX_HEADER_SIZE);
  Bytes_PutLE32(bytes + CDX_HDR_ROOT, header.root);
  Bytes_PutLE32(bytes + CDX_HDR_FREE, header.freeHead);
  Bytes_PutLE32(bytes + CDX_HDR_MARK, header.mark);
  Bytes_PutLE16(bytes + CDX_HDR_KEY_LENGTH,
                static_cast<uint16_t>(header.keyLength));
  bytes[CDX_HDR_OPTIONS] = static_cast<unsigned char>(header.options);
  bytes[CDX_HDR_SIGNATURE] = CDX_SIGNATURE;
  Bytes_PutLE16(bytes + CDX_HDR_DESCENDING, header.descending ? 1 : 0);
  // The FOR text follows the key text's zero byte: a key expression of 10 characters puts it at
  // 11. An empty one still has length 1.
  Bytes_PutLE16(bytes + CDX_HDR_FOR_START, static_cast<uint16_t>(keyPool));
  Bytes_PutLE16(bytes + CDX_HDR_FOR_LENGTH, static_cast<uint16_t>(forPool));
  Bytes_PutLE16(bytes + CDX_HDR_KEY_START, 0);
  Bytes_PutLE16(bytes + CDX_HDR_KEY_EXPR_LENGTH,
                static_cast<uint16_t>(keyPool));
  unsigned char *pool = bytes + CDX_HDR_POOL;
  std::memcpy(pool, header.keyExpression.data(), keyPool - 1);
  std::memcpy(pool + keyPool, header.forExpression.data(), forPool - 1);
  return true;
}

namespace {

bool CdxHeader_PoolText(const unsigned char *pool, unsigned start,
                        unsigned length, std::string *text) {
  text->clear();
  // No length means no expression, whatever start says.
  if (length == 0) return true;
  // Testing start first keeps the subtraction from wrapping. A start of 500 leaves 12 bytes, so a
  // length of 13 is refused.
  if (start > CDX_POOL_SIZE || length > CDX_POOL_SIZE - start) return false;
  const unsigned char *p = pool + start;
  // Stops at length too, so text without its zero byte stays in bounds.
  size_t n = 0;
  while (n < length && p[n] != 0) ++n;
  text->assign(reinterpret_cast<const char *>(p), n);
  return true;
}

}  // namespace

bool CdxHeader_Decode(const unsigned char *bytes, CdxHeader *header) {
  header->root = Bytes_GetLE32(bytes + CDX_HDR_ROOT);
  header->freeHead = Bytes_GetLE32(bytes + CDX_HDR_FREE);
  header->mark = Bytes_GetLE32(bytes + CDX_HDR_MARK);
  header->keyLength = Bytes_GetLE16(bytes + CDX_HDR_KEY_LENGTH);
  header->options = bytes[CDX_HDR_OPTIONS];
  header->descending = Bytes_GetLE16(bytes + CDX_HDR_DESCENDING) != 0;
  const unsigned char *pool = bytes + CDX_HDR_POOL;
  // On false the fields above are already set.
  return CdxHeader_PoolText(pool, Bytes_GetLE16(bytes + CDX_HDR_KEY_START),
                            Bytes_GetLE16(bytes + CDX_HDR_KEY_EXPR_LENGTH),
                            &header->keyExpression) &&
         CdxHeader_PoolText(pool, Bytes_GetLE16(bytes + CDX_HDR_FOR_START),
                            Bytes_GetLE16(bytes + CDX_HDR_FOR_LENGTH),
                            &header->forExpression);
}
