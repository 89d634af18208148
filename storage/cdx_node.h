// Compact .cdx nodes (512-byte pages) decoded into memory, and back.
//
// Interior nodes hold, per child, the highest key of the child's subtree,
// its record number and the child's offset (both big-endian). Leaves pack
// record number, duplicate count and trailing count into B-byte entries
// whose bit widths each node chooses for itself; the key bytes grow
// backward from the end of the page.
#ifndef QUORVANE_STORAGE_CDX_NODE_H
#define QUORVANE_STORAGE_CDX_NODE_H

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

const uint32_t CDX_NONE = 0xFFFFFFFFu;

struct CdxNode {
  uint32_t offset = CDX_NONE;
  unsigned attributes = 0;
  uint32_t left = CDX_NONE, right = CDX_NONE;
  unsigned keyLength = 0;
  bool character = true;  // the key shape it was decoded with
  std::vector<uint32_t> recNos;
  std::vector<uint32_t> children;  // interior nodes only
  std::string keys;                // count x keyLength bytes
  bool dirty = false;
  // A leaf's stored key bytes and highest record number, kept up to date
  // by single inserts and removals; recomputed when sizeKnown is false.
  size_t cacheBytes = 0;  // what the cache counted for it
  bool sizeKnown = false;
  size_t storedBytes = 0;
  uint32_t maxRecNo = 0;

  size_t Count() const { return recNos.size(); }
  bool IsLeaf() const { return (attributes & CDX_ATTR_LEAF) != 0; }
  const char *KeyAt(size_t i) const { return keys.data() + i * keyLength; }
};

// How a tag's keys are padded: blanks for character keys, nothing for
// numeric ones (their trailing bytes are never compressed).
struct CdxKeyShape {
  unsigned length = 0;
  bool character = true;
};

struct CdxLeafWidths {
  unsigned recBits, dupBits, trailBits, bytes;
};

// The widths a leaf uses for keys of keyLength bytes and record numbers up
// to maxRecNo: a field of bit-length(keyLength) bits for each count, and
// as many bytes as the record numbers need.
CdxLeafWidths CdxLeaf_Widths(unsigned keyLength, uint32_t maxRecNo);

// Key bytes a leaf stores for key after previous (null for a node's first
// key): the key less its run shared with previous and its trailing pad.
unsigned CdxLeaf_Stored(const char *previous, const char *key,
                        const CdxKeyShape &shape);

// Bytes entries [from, to) of a leaf take as one node (entries plus stored
// key bytes); a node fits when this is at most CDX_LEAF_SPACE.
size_t CdxLeaf_Bytes(const CdxNode &node, const CdxKeyShape &shape, size_t from,
                     size_t to);

// Adds to / removes from a leaf the entry at i (the keys and record
// numbers already changed for an insert, not yet for a removal), keeping
// its size figures.
void CdxLeaf_NoteInsert(CdxNode *node, const CdxKeyShape &shape, size_t i);
void CdxLeaf_NoteRemove(CdxNode *node, const CdxKeyShape &shape, size_t i);

// Entries an interior node of this key length holds.
size_t CdxInterior_Capacity(unsigned keyLength);

// Whether the node fits its page.
bool CdxNode_Fits(const CdxNode &node, const CdxKeyShape &shape);

// Decodes a page. False when the page is not a valid node for this key
// shape (counts, widths or key bytes outside the page).
bool CdxNode_Decode(const unsigned char *page, const CdxKeyShape &shape,
                    uint32_t offset, CdxNode *node);

// Encodes a node that fits into a 512-byte page.
void CdxNode_Encode(const CdxNode &node, const CdxKeyShape &shape,
                    unsigned char *page);

// Compares (key a, record ra) with (key b, record rb) over length bytes.
int Cdx_CompareEntry(const char *a, uint32_t ra, const char *b, uint32_t rb,
                     unsigned length);

#endif
