// The 1024-byte header of a compact index (the tag directory or a tag).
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

// Byte offsets of the header fields the engine changes in place.
enum { CDX_HDR_ROOT = 0, CDX_HDR_FREE = 4, CDX_HDR_MARK = 8 };

struct CdxHeader {
  uint32_t root = 0xFFFFFFFFu;
  uint32_t freeHead = 0xFFFFFFFFu;
  uint32_t mark = 0;  // nonzero: the index was being changed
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
