// The 1024-byte header of a compact index (the tag directory or a tag).
//
//   0  4  root node's offset (LE)      502  2  1 for a descending order
//   4  4  free list's first page (LE)  504  2  FOR expression's start
//   8  4  change mark (index.cpp)      506  2  FOR expression's length
//  12  2  key length (LE)              508  2  key expression's start
//  14  1  options (CDX_OPT_*)          510  2  key expression's length
//  15  1  signature, always 1          512  512  the expression pool
//
// The pool holds the key expression, then the FOR expression, each ending
// with a zero byte counted in its length; every other byte is zero.
#ifndef QUORVANE_STORAGE_CDX_HEADER_H
#define QUORVANE_STORAGE_CDX_HEADER_H

#include <cstdint>
#include <string>

enum {
  CDX_OPT_UNIQUE = 0x01,
  CDX_OPT_FOR = 0x08,
  CDX_OPT_COMPACT = 0x20,
  CDX_OPT_COMPOUND = 0x40,
  CDX_OPT_STRUCTURE = 0x80,
  CDX_DIRECTORY_OPTIONS = 0xE0,
  CDX_TAG_OPTIONS = 0x60,
  CDX_DIRECTORY_KEY_LENGTH = 10,
  CDX_POOL_SIZE = 512
};

// Byte offsets of the header's fields.
enum {
  CDX_HDR_ROOT = 0,
  CDX_HDR_FREE = 4,
  CDX_HDR_MARK = 8,
  CDX_HDR_KEY_LENGTH = 12,
  CDX_HDR_OPTIONS = 14,
  CDX_HDR_SIGNATURE = 15,
  CDX_HDR_DESCENDING = 502,
  CDX_HDR_FOR_START = 504,
  CDX_HDR_FOR_LENGTH = 506,
  CDX_HDR_KEY_START = 508,
  CDX_HDR_KEY_EXPR_LENGTH = 510,
  CDX_HDR_POOL = 512
};
enum { CDX_SIGNATURE = 0x01 };

struct CdxHeader {
  uint32_t root = 0xFFFFFFFFu;
  uint32_t freeHead = 0xFFFFFFFFu;
  uint32_t mark = 0;  // the change mark (index.cpp)
  unsigned keyLength = 0;
  unsigned options = 0;
  bool descending = false;
  std::string keyExpression, forExpression;
};

// False when the expressions do not fit the pool.
bool CdxHeader_Encode(const CdxHeader &header, unsigned char *bytes);
// False when the pool's offsets and lengths do not fit the header.
bool CdxHeader_Decode(const unsigned char *bytes, CdxHeader *header);

#endif
