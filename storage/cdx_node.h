// Compact .cdx nodes (512-byte pages): their layout, the check a page read
// from the file passes before anything reads it in place, and the list form
// (keys at a fixed stride in one buffer) a bulk build and a node being
// reshaped use, with its encoding back into a page.
//
// Interior nodes hold, per child, the highest key of the child's subtree,
// its record number and the child's offset (both big-endian), at a fixed
// stride. Leaves pack record number, duplicate count and trailing count
// into B-byte entries whose bit widths each node chooses for itself; the
// key bytes grow backward from the end of the page.
//
// A page this engine writes is in canonical form: what CdxPage_Encode makes
// of its entries (the widths CdxLeaf_Widths gives for its highest record
// number, each duplicate count as long as it can be, unused bytes zero).
#ifndef QUORVANE_STORAGE_CDX_NODE_H
#define QUORVANE_STORAGE_CDX_NODE_H

#include "storage/byte_order.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum {
  CDX_PAGE = 512,
  CDX_HEADER_SIZE = 1024,
  CDX_LEAF_SPACE = 488,      // bytes 24-511 of a leaf
  CDX_INTERIOR_SPACE = 500,  // bytes 12-511 of an interior node
  CDX_ATTR_ROOT = 1,
  CDX_ATTR_LEAF = 2
};

// The bytes of a node page. Every node starts with
//   0  2  attributes (CDX_ATTR_*)     4  4  left sibling (LE), CDX_NONE
//   2  2  entry count                 8  4  right sibling (LE), CDX_NONE
// An interior node's entries follow from byte 12, each the key, the record
// number and the child's offset (both BE). A leaf goes on with
//  12  2  free bytes                 20  1  record number bits
//  14  4  record number mask         21  1  duplicate count bits
//  18  1  duplicate count mask       22  1  trailing count bits
//  19  1  trailing count mask        23  1  bytes an entry takes
// and its entries from byte 24; the key bytes fill the page from its end.
// A free page holds the next free page's offset (LE, CDX_NONE at the end
// of the list) in its first four bytes, and zeros.
enum {
  CDX_NODE_ATTRIBUTES = 0,
  CDX_NODE_COUNT = 2,
  CDX_NODE_LEFT = 4,
  CDX_NODE_RIGHT = 8,
  CDX_INTERIOR_ENTRIES = 12,
  CDX_LEAF_FREE = 12,
  CDX_LEAF_REC_MASK = 14,
  CDX_LEAF_DUP_MASK = 18,
  CDX_LEAF_TRAIL_MASK = 19,
  CDX_LEAF_REC_BITS = 20,
  CDX_LEAF_DUP_BITS = 21,
  CDX_LEAF_TRAIL_BITS = 22,
  CDX_LEAF_ENTRY_BYTES = 23,
  CDX_LEAF_ENTRIES = 24
};

// The longest key a node holds: FoxPro 2.x's limit for character keys,
// which also leaves an interior node room for four entries.
enum { CDX_MAX_KEY_LENGTH = 100 };

const uint32_t CDX_NONE = 0xFFFFFFFFu;

// How a tag's keys are padded: blanks for character keys, nothing for
// numeric ones (their trailing bytes are never compressed).
struct CdxKeyShape {
  unsigned length = 0;
  bool character = true;
};

// The byte a leaf puts back for the trailing bytes it does not store.
inline char CdxKey_Fill(const CdxKeyShape &shape) {
  return shape.character ? ' ' : '\0';
}

struct CdxLeafWidths {
  unsigned recBits, dupBits, trailBits, bytes;
};

// The widths a leaf uses for keys of keyLength bytes and record numbers up
// to maxRecNo: a field of bit-length(keyLength) bits for each count, and
// as many bytes as the record numbers need.
CdxLeafWidths CdxLeaf_Widths(unsigned keyLength, uint32_t maxRecNo);

// Trailing pad bytes of a key (blanks of a character key; none otherwise)
// and the leading bytes two keys share.
unsigned CdxKey_Trailing(const char *key, const CdxKeyShape &shape);
unsigned CdxKey_Common(const char *a, const char *b, unsigned length);

// Key bytes a leaf stores for key after previous (null for a node's first
// key): the key less its run shared with previous and its trailing pad.
unsigned CdxLeaf_Stored(const char *previous, const char *key,
                        const CdxKeyShape &shape);

// Entries an interior node of this key length holds.
size_t CdxInterior_Capacity(unsigned keyLength);

// The page's header fields.
inline unsigned CdxPage_Attributes(const unsigned char *page) {
  return Bytes_GetLE16(page + CDX_NODE_ATTRIBUTES);
}
inline size_t CdxPage_Count(const unsigned char *page) {
  return Bytes_GetLE16(page + CDX_NODE_COUNT);
}
inline bool CdxPage_IsLeaf(const unsigned char *page) {
  return (CdxPage_Attributes(page) & CDX_ATTR_LEAF) != 0;
}
inline uint32_t CdxPage_Left(const unsigned char *page) {
  return Bytes_GetLE32(page + CDX_NODE_LEFT);
}
inline uint32_t CdxPage_Right(const unsigned char *page) {
  return Bytes_GetLE32(page + CDX_NODE_RIGHT);
}

// Entry i of an interior node whose keys are keyLength bytes: the key,
// then its record number and child offset.
inline const unsigned char *CdxInterior_Entry(const unsigned char *page,
                                              unsigned keyLength, size_t i) {
  return page + CDX_INTERIOR_ENTRIES + i * (keyLength + 8);
}
inline uint32_t CdxInterior_RecNo(const unsigned char *page, unsigned keyLength,
                                  size_t i) {
  return Bytes_GetBE32(CdxInterior_Entry(page, keyLength, i) + keyLength);
}
inline uint32_t CdxInterior_Child(const unsigned char *page, unsigned keyLength,
                                  size_t i) {
  return Bytes_GetBE32(CdxInterior_Entry(page, keyLength, i) + keyLength + 4);
}

// Whether a page read from the file is a valid node for this key shape:
// attributes, counts and widths in range, every key's bytes inside the
// page between the entries and its end, and a leaf's entries ascending by
// (key, record number). Everything that reads a page in place relies on
// this having held for the shape it reads it with.
bool CdxPage_Check(const unsigned char *page, const CdxKeyShape &shape);

// Entries in list form: count x key-length bytes of keys, the record
// numbers, and for interior nodes the child offsets.
struct CdxEntries {
  std::string keys;
  std::vector<uint32_t> recNos;
  std::vector<uint32_t> children;

  size_t Count() const { return recNos.size(); }
};

// The entries of a checked page, appended to *entries.
void CdxPage_Decode(const unsigned char *page, const CdxKeyShape &shape,
                    CdxEntries *entries);

// Bytes entries [from, to) take as one leaf (entries plus stored key
// bytes); a leaf fits when this is at most CDX_LEAF_SPACE.
size_t CdxLeaf_Bytes(const CdxEntries &entries, const CdxKeyShape &shape,
                     size_t from, size_t to);

// Encodes entries [from, to) as one node in canonical form (a leaf when
// attributes say so, else an interior node, whose children they then
// hold). The entries must fit.
void CdxPage_Encode(const CdxEntries &entries, size_t from, size_t to,
                    const CdxKeyShape &shape, unsigned attributes,
                    uint32_t left, uint32_t right, unsigned char *page);

// Writes the canonical form of a checked page into canonical (a page of
// its own); false, and nothing written, when that form would not fit a page
// (the page came from a writer that packs tighter).
bool CdxPage_Canonical(const unsigned char *page, const CdxKeyShape &shape,
                       unsigned char *canonical);

// Compares (key a, record ra) with (key b, record rb) over length bytes.
int Cdx_CompareEntry(const char *a, uint32_t ra, const char *b, uint32_t rb,
                     unsigned length);

#endif
