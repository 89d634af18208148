// Compact node encoding and decoding.
#include "storage/cdx_node.h"

#include "storage/byte_order.h"

#include <algorithm>
#include <cstring>

// Converts nodes to and from their pages and tracks how much room a leaf's packed form takes. Leaf
// entries grow up from the front, each packing a record number, the count of bytes shared with the
// previous key and the count of trailing blanks left out; the remaining key bytes grow down from
// the page's end. Interior entries hold whole keys. CdxNode_Encode checks no bounds, so a node
// must satisfy CdxNode_Fits first, and both must count stored bytes by the same rule.
int Cdx_CompareEntry(const char *a, uint32_t ra, const char *b, uint32_t rb,
                     unsigned length) {
  int c = std::memcmp(a, b, length);
  if (c != 0) return c < 0 ? -1 : 1;
  if (ra != rb) return ra < rb ? -1 : 1;
  return 0;
}

namespace {

// 10 gives 4 and 0 gives 0, hence the minimum of 1 in CdxLeaf_Widths.
unsigned Cdx_BitLength(unsigned v) {
  unsigned n = 0;
  while (v) {
    ++n;
    v >>= 1;
  }
  return n;
}

// Shifting a 64-bit value by 64 is undefined, so full width is a case of its own.
uint64_t Cdx_Mask(unsigned bits) {
  return bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
}

// Keys are mostly blank padding and shared runs: both counts below go
// eight bytes at a time, then byte by byte.
const uint64_t kBlanks = 0x2020202020202020ull;

// The copy allows an unaligned p. Words are only compared for equality, so the machine's byte
// order does not matter.
uint64_t Cdx_Word(const char *p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

// Other than character keys report 0 and so are stored with their trailing zeros, though
// CdxNode_Decode also accepts pages that leave these out.
unsigned Cdx_Trailing(const char *key, const CdxKeyShape &shape) {
  if (!shape.character) return 0;
  unsigned n = 0;
  const unsigned k = shape.length;
  while (n + 8 <= k && Cdx_Word(key + k - n - 8) == kBlanks) n += 8;
  while (n < k && key[k - 1 - n] == ' ') ++n;
  return n;
}

unsigned Cdx_Common(const char *a, const char *b, unsigned length) {
  unsigned n = 0;
  while (n + 8 <= length && Cdx_Word(a + n) == Cdx_Word(b + n)) n += 8;
  while (n < length && a[n] == b[n]) ++n;
  return n;
}

}  // namespace

// Both counts get enough bits for the whole key length, and the record number gets the rest of the
// entry. Length 10 needs 4 bits for each count, so 3 bytes leave 16 bits, enough up to 65535;
// record 70000 widens the entry to 4 bytes with 24 bits.
CdxLeafWidths CdxLeaf_Widths(unsigned keyLength, uint32_t maxRecNo) {
  unsigned d = std::max(1u, Cdx_BitLength(keyLength));
  CdxLeafWidths w;
  w.dupBits = w.trailBits = d;
  w.bytes = d <= 8 ? 3 : (d <= 12 ? 4 : 5);
  unsigned rec = 8 * w.bytes - 2 * d;
  while (rec < 32 && maxRecNo > Cdx_Mask(rec)) {
    w.bytes += 1;
    rec += 8;
  }
  w.recBits = std::min(rec, 32u);
  return w;
}

unsigned CdxLeaf_Stored(const char *previous, const char *key,
                        const CdxKeyShape &shape) {
  unsigned k = shape.length;
  unsigned trail = Cdx_Trailing(key, shape);
  unsigned dup = previous ? Cdx_Common(previous, key, k) : 0;
  // Shared bytes and trailing blanks can overlap. When "AB   " repeats, 5 bytes are shared and 3
  // are blank; dup is cut to 2 and nothing is stored.
  if (dup + trail > k) dup = k - trail;
  return k - dup - trail;
}

// Measures entries from up to but not including to as a leaf of their own: the first key has no
// predecessor there, so it shares nothing, and the widths follow the largest record number in the
// range.
size_t CdxLeaf_Bytes(const CdxNode &node, const CdxKeyShape &shape, size_t from,
                     size_t to) {
  if (to <= from) return 0;
  uint32_t maxRec = 0;
  size_t stored = 0;
  unsigned k = shape.length;
  for (size_t i = from; i < to; ++i) {
    maxRec = std::max(maxRec, node.recNos[i]);
    stored += CdxLeaf_Stored(i == from ? nullptr : node.KeyAt(i - 1),
                             node.KeyAt(i), shape);
  }
  return (to - from) * CdxLeaf_Widths(k, maxRec).bytes + stored;
}

// An entry is the key, a 4-byte record number and a 4-byte child offset.
size_t CdxInterior_Capacity(unsigned keyLength) {
  return CDX_INTERIOR_SPACE / (keyLength + 8);
}

// Call it once entry i is in place. The key after it is now packed against the new key instead of
// prev, so its share is counted again.
void CdxLeaf_NoteInsert(CdxNode *node, const CdxKeyShape &shape, size_t i) {
  if (!node->sizeKnown) return;
  const char *prev = i ? node->KeyAt(i - 1) : nullptr;
  const char *key = node->KeyAt(i);
  const char *next = i + 1 < node->Count() ? node->KeyAt(i + 1) : nullptr;
  size_t add = CdxLeaf_Stored(prev, key, shape);
  if (next) {
    add += CdxLeaf_Stored(key, next, shape);
    node->storedBytes -= CdxLeaf_Stored(prev, next, shape);
  }
  node->storedBytes += add;
  node->maxRecNo = std::max(node->maxRecNo, node->recNos[i]);
}

// Call it while entry i is still in the node, since its key and neighbours are read here.
void CdxLeaf_NoteRemove(CdxNode *node, const CdxKeyShape &shape, size_t i) {
  if (!node->sizeKnown) return;
  // The next largest record number is not known without a scan, so CdxNode_Fits counts anew when
  // next asked.
  if (node->recNos[i] == node->maxRecNo) {
    node->sizeKnown = false;
    return;
  }
  const char *prev = i ? node->KeyAt(i - 1) : nullptr;
  const char *key = node->KeyAt(i);
  const char *next = i + 1 < node->Count() ? node->KeyAt(i + 1) : nullptr;
  node->storedBytes -= CdxLeaf_Stored(prev, key, shape);
  if (next) {
    node->storedBytes -= CdxLeaf_Stored(key, next, shape);
    node->storedBytes += CdxLeaf_Stored(prev, next, shape);
  }
}

bool CdxNode_Fits(const CdxNode &node, const CdxKeyShape &shape) {
  if (node.IsLeaf()) {
    // The totals are only a cache, filled in here even for a const node.
    CdxNode &n = const_cast<CdxNode &>(node);
    if (!n.sizeKnown) {
      n.storedBytes = 0;
      n.maxRecNo = 0;
      for (size_t i = 0; i < n.Count(); ++i) {
        n.storedBytes +=
            CdxLeaf_Stored(i ? n.KeyAt(i - 1) : nullptr, n.KeyAt(i), shape);
        n.maxRecNo = std::max(n.maxRecNo, n.recNos[i]);
      }
      n.sizeKnown = true;
    }
    return n.Count() * CdxLeaf_Widths(shape.length, n.maxRecNo).bytes +
               n.storedBytes <=
           CDX_LEAF_SPACE;
  }
  return node.Count() <= CdxInterior_Capacity(shape.length);
}

// On false the node may be partly filled; Cdx_Node then discards it. The key length comes from
// shape, not from the page.
bool CdxNode_Decode(const unsigned char *page, const CdxKeyShape &shape,
                    uint32_t offset, CdxNode *node) {
  const unsigned k = shape.length;
  // The upper limit means an interior page has room for at least two entries.
  if (k == 0 || k > CDX_INTERIOR_SPACE / 2 - 8) return false;
  node->offset = offset;
  node->attributes = Bytes_GetLE16(page + CDX_NODE_ATTRIBUTES);
  node->left = Bytes_GetLE32(page + CDX_NODE_LEFT);
  node->right = Bytes_GetLE32(page + CDX_NODE_RIGHT);
  node->keyLength = k;
  node->character = shape.character;
  node->dirty = false;
  size_t n = Bytes_GetLE16(page + CDX_NODE_COUNT);
  if (node->attributes > 3) return false;
  node->recNos.assign(n, 0);
  // Leaf keys keep this where their trailing bytes are not stored.
  const char fill = shape.character ? ' ' : '\0';
  node->keys.assign(n * k, fill);
  node->children.clear();
  if (!node->IsLeaf()) {
    if (n * (k + 8) > CDX_INTERIOR_SPACE) return false;
    node->children.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
      const unsigned char *e = page + CDX_INTERIOR_ENTRIES + i * (k + 8);
      std::memcpy(&node->keys[i * k], e, k);
      // Interior entries are big-endian, unlike the node's other fields.
      node->recNos[i] = Bytes_GetBE32(e + k);
      node->children[i] = Bytes_GetBE32(e + k + 4);
    }
    return true;
  }
  uint64_t recMask = Bytes_GetLE32(page + CDX_LEAF_REC_MASK);
  unsigned dupMask = page[CDX_LEAF_DUP_MASK],
           trailMask = page[CDX_LEAF_TRAIL_MASK];
  unsigned recBits = page[CDX_LEAF_REC_BITS], dupBits = page[CDX_LEAF_DUP_BITS],
           trailBits = page[CDX_LEAF_TRAIL_BITS];
  unsigned bytes = page[CDX_LEAF_ENTRY_BYTES];
  // An entry must fit the 64-bit v, and its three fields must fit the entry.
  if (bytes < 1 || bytes > 8 || recBits > 32 || dupBits > 8 || trailBits > 8 ||
      recBits + dupBits + trailBits > 8 * bytes)
    return false;
  if (n * bytes > CDX_LEAF_SPACE) return false;
  size_t low =
      CDX_LEAF_ENTRIES + n * bytes;  // key bytes may not reach below this
  size_t pos = CDX_PAGE;
  for (size_t i = 0; i < n; ++i) {
    const unsigned char *e = page + CDX_LEAF_ENTRIES + i * bytes;
    uint64_t v = 0;
    for (unsigned b = 0; b < bytes; ++b) v |= uint64_t(e[b]) << (8 * b);
    uint32_t rec = static_cast<uint32_t>(v & recMask & Cdx_Mask(recBits));
    unsigned dup =
        static_cast<unsigned>((v >> recBits) & dupMask & Cdx_Mask(dupBits));
    unsigned trail = static_cast<unsigned>((v >> (recBits + dupBits)) &
                                           trailMask & Cdx_Mask(trailBits));
    // The first key has no previous one to copy from, and a larger sum would make stored wrap.
    if (dup + trail > k || (i == 0 && dup != 0)) return false;
    size_t stored = k - dup - trail;
    // Compared as a sum, because pos - stored could wrap below zero.
    if (pos < low + stored) return false;
    pos -= stored;
    char *key = &node->keys[i * k];
    // The previous key is already complete in keys, just before this one.
    if (dup) std::memcpy(key, key - k, dup);
    std::memcpy(key + dup, page + pos, stored);
    node->recNos[i] = rec;
    // Entries ascend by (key, record number): walks rely on it to end.
    // The first dup bytes are the previous key's.
    if (i > 0 && Cdx_CompareEntry(key - k + dup, node->recNos[i - 1], key + dup,
                                  rec, k - dup) >= 0)
      return false;
  }
  return true;
}

void CdxNode_Encode(const CdxNode &node, const CdxKeyShape &shape,
                    unsigned char *page) {
  const unsigned k = shape.length;
  std::memset(page, 0, CDX_PAGE);
  size_t n = node.Count();
  Bytes_PutLE16(page + CDX_NODE_ATTRIBUTES, node.attributes);
  Bytes_PutLE16(page + CDX_NODE_COUNT, static_cast<uint32_t>(n));
  Bytes_PutLE32(page + CDX_NODE_LEFT, node.left);
  Bytes_PutLE32(page + CDX_NODE_RIGHT, node.right);
  if (!node.IsLeaf()) {
    for (size_t i = 0; i < n; ++i) {
      unsigned char *e = page + CDX_INTERIOR_ENTRIES + i * (k + 8);
      std::memcpy(e, node.KeyAt(i), k);
      Bytes_PutBE32(e + k, node.recNos[i]);
      Bytes_PutBE32(e + k + 4, node.children[i]);
    }
    return;
  }
  // Taken from the entries themselves, so encoding does not depend on sizeKnown.
  uint32_t maxRec = 0;
  for (uint32_t r : node.recNos) maxRec = std::max(maxRec, r);
  CdxLeafWidths w = CdxLeaf_Widths(k, maxRec);
  size_t pos = CDX_PAGE;
  for (size_t i = 0; i < n; ++i) {
    const char *key = node.KeyAt(i);
    unsigned trail = Cdx_Trailing(key, shape);
    unsigned dup = i == 0 ? 0 : Cdx_Common(node.KeyAt(i - 1), key, k);
    // The same cut as in CdxLeaf_Stored; if they differed, CdxNode_Fits would measure something
    // other than what is written.
    if (dup + trail > k) dup = k - trail;
    size_t stored = k - dup - trail;
    pos -= stored;
    std::memcpy(page + pos, key + dup, stored);
    // With 16 record bits and 4 for each count, record 5 with dup 2 and trail 3 gives 0x320005,
    // written low byte first as 05 00 32.
    uint64_t v = uint64_t(node.recNos[i]) | uint64_t(dup) << w.recBits |
                 uint64_t(trail) << (w.recBits + w.dupBits);
    unsigned char *e = page + CDX_LEAF_ENTRIES + i * w.bytes;
    for (unsigned b = 0; b < w.bytes; ++b)
      e[b] = static_cast<unsigned char>(v >> (8 * b));
  }
  // Entries from the front plus key bytes from the end. For a node that does not fit, the
  // subtraction below would wrap.
  size_t used = n * w.bytes + (CDX_PAGE - pos);
  Bytes_PutLE16(page + CDX_LEAF_FREE,
                static_cast<uint32_t>(CDX_LEAF_SPACE - used));
  Bytes_PutLE32(page + CDX_LEAF_REC_MASK,
                static_cast<uint32_t>(Cdx_Mask(w.recBits)));
  page[CDX_LEAF_DUP_MASK] = static_cast<unsigned char>(Cdx_Mask(w.dupBits));
  page[CDX_LEAF_TRAIL_MASK] = static_cast<unsigned char>(Cdx_Mask(w.trailBits));
  page[CDX_LEAF_REC_BITS] = static_cast<unsigned char>(w.recBits);
  page[CDX_LEAF_DUP_BITS] = static_cast<unsigned char>(w.dupBits);
  page[CDX_LEAF_TRAIL_BITS] = static_cast<unsigned char>(w.trailBits);
  page[CDX_LEAF_ENTRY_BYTES] = static_cast<unsigned char>(w.bytes);
}
