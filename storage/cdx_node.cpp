// Compact node layout: the page check, the list form and the encoding.
#include "storage/cdx_node.h"

#include "storage/byte_order.h"
#include "storage/cdx_leaf.h"

#include <algorithm>
#include <cstring>

// Turns node pages into lists of entries and back, and tests a page's header, counts and leaf
// order before it is read in place. CdxPage_Decode appends a page's entries to a CdxEntries;
// CdxPage_Encode lays a range of them out again, packing a leaf's by the widths from
// CdxLeaf_Widths. CdxLeaf_Bytes predicts the size of a leaf by the same rules, so it has to stay
// in step with the encoder. CdxPage_Canonical chains the three: decode, measure, encode.
// CdxPage_Check must have passed before a page from the file is decoded.
int Cdx_CompareEntry(const char *a, uint32_t ra, const char *b, uint32_t rb,
                     unsigned length) {
  // memcmp orders bytes as unsigned, as CdxLeaf_CompareFrom does, so list and page agree on the
  // order; record numbers decide only between equal keys.
  int c = std::memcmp(a, b, length);
  if (c != 0) return c < 0 ? -1 : 1;
  if (ra != rb) return ra < rb ? -1 : 1;
  return 0;
}

namespace {

// Bits needed to write v: 4 for 10, 7 for 100, 0 for 0.
unsigned Cdx_BitLength(unsigned v) {
  unsigned n = 0;
  while (v) {
    ++n;
    v >>= 1;
  }
  return n;
}

uint64_t Cdx_Mask(unsigned bits) {
  // Shifting a 64-bit value by 64 is undefined, so the full mask, which an eight-byte entry needs,
  // is a case of its own.
  return bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
}

// Keys are mostly blank padding and shared runs: both counts below go
// eight bytes at a time, then byte by byte.
const uint64_t kBlanks = 0x2020202020202020ull;

// The word is in host byte order, which does for tests of equality but not for ordering.
uint64_t Cdx_Word(const char *p) {
  uint64_t w;
  std::memcpy(&w, p, sizeof w);
  return w;
}

}  // namespace

unsigned CdxKey_Trailing(const char *key, const CdxKeyShape &shape) {
  if (!shape.character) return 0;
  unsigned n = 0;
  // n + 8 <= k also keeps the unsigned offset k - n - 8 from wrapping on short keys.
  const unsigned k = shape.length;
  while (n + 8 <= k && Cdx_Word(key + k - n - 8) == kBlanks) n += 8;
  while (n < k && key[k - 1 - n] == ' ') ++n;
  return n;
}

unsigned CdxKey_Common(const char *a, const char *b, unsigned length) {
  unsigned n = 0;
  while (n + 8 <= length && Cdx_Word(a + n) == Cdx_Word(b + n)) n += 8;
  while (n < length && a[n] == b[n]) ++n;
  return n;
}

CdxLeafWidths CdxLeaf_Widths(unsigned keyLength, uint32_t maxRecNo) {
  // The field must hold keyLength itself, since an all-blank key has that many trailing bytes.
  unsigned d = std::max(1u, Cdx_BitLength(keyLength));
  CdxLeafWidths w;
  w.dupBits = w.trailBits = d;
  w.bytes = d <= 8 ? 3 : (d <= 12 ? 4 : 5);
  // Record numbers get the bits the two counts leave. For length 10, d is 4 and three bytes leave
  // 16 bits, enough up to 65535; record 65536 takes a fourth byte and gives 24 bits.
  unsigned rec = 8 * w.bytes - 2 * d;
  while (rec < 32 && maxRecNo > Cdx_Mask(rec)) {
    w.bytes += 1;
    rec += 8;
  }
  // Whole added bytes can overshoot: length 100 goes 10, 18, 26, 34 bits, and the last is cut to
  // the 32 a record number has.
  w.recBits = std::min(rec, 32u);
  return w;
}

unsigned CdxLeaf_Stored(const char *previous, const char *key,
                        const CdxKeyShape &shape) {
  unsigned k = shape.length;
  unsigned trail = CdxKey_Trailing(key, shape);
  unsigned dup = previous ? CdxKey_Common(previous, key, k) : 0;
  // The shared run and the padding can overlap, and the padding wins. With length 5, "AB" and
  // three blanks after an identical key gives dup 5 and trail 3; dup becomes 2 and nothing is
  // stored.
  if (dup + trail > k) dup = k - trail;
  return k - dup - trail;
}

size_t CdxInterior_Capacity(unsigned keyLength) {
  return CDX_INTERIOR_SPACE / (keyLength + 8);
}

bool CdxLeaf_Format(const unsigned char *page, CdxLeafFormat *format) {
  unsigned recBits = page[CDX_LEAF_REC_BITS], dupBits = page[CDX_LEAF_DUP_BITS],
           trailBits = page[CDX_LEAF_TRAIL_BITS];
  unsigned bytes = page[CDX_LEAF_ENTRY_BYTES];
  if (bytes < 1 || bytes > 8 || recBits > 32 || dupBits > 8 || trailBits > 8 ||
      recBits + dupBits + trailBits > 8 * bytes)
    return false;
  format->bytes = bytes;
  format->recBits = recBits;
  format->dupBits = dupBits;
  // A mask in the header may be narrower than its field but not reach into the next one: bits
  // beyond the field's width are dropped.
  format->recMask = Bytes_GetLE32(page + CDX_LEAF_REC_MASK) & Cdx_Mask(recBits);
  format->dupMask = page[CDX_LEAF_DUP_MASK] & Cdx_Mask(dupBits);
  format->trailMask = page[CDX_LEAF_TRAIL_MASK] & Cdx_Mask(trailBits);
  format->entryMask = Cdx_Mask(8 * bytes);
  return true;
}

bool CdxPage_Check(const unsigned char *page, const CdxKeyShape &shape) {
  const unsigned k = shape.length;
  if (k == 0 || k > CDX_MAX_KEY_LENGTH) return false;
  if (CdxPage_Attributes(page) > 3) return false;
  const size_t n = CdxPage_Count(page);
  // Interior entries have a fixed stride, so the count alone bounds them; their order is not
  // tested here.
  if (!CdxPage_IsLeaf(page)) return n * (k + 8) <= CDX_INTERIOR_SPACE;
  CdxLeafFormat format;
  if (!CdxLeaf_Format(page, &format)) return false;
  if (n * format.bytes > CDX_LEAF_SPACE) return false;
  const size_t low = CDX_LEAF_ENTRIES + n * format.bytes;
  const char fill = CdxKey_Fill(shape);
  // The entry before's key, each entry's written over it once compared
  // with it: the first dup bytes are the same.
  char key[CDX_KEY_BUFFER];
  // The buffer starts with no key in it; claiming k used bytes makes the first rebuild write fill
  // up to the key's full length.
  unsigned used = k;
  uint32_t prevRec = 0;
  size_t pos = CDX_PAGE;
  for (size_t i = 0; i < n; ++i) {
    CdxLeafEntry e = CdxLeaf_EntryAt(page, format, i);
    // Keeps the subtraction below from wrapping, and refuses a first entry that claims bytes from
    // a key before it.
    if (e.dup + e.trail > k || (i == 0 && e.dup != 0)) return false;
    size_t stored = k - e.dup - e.trail;
    // Tested before pos moves down, so pos cannot wrap and key bytes cannot run into the entries.
    if (pos < low + stored) return false;
    pos -= stored;
    // Entries ascend by (key, record number): walks rely on it to end.
    unsigned common = 0;
    if (i > 0) {
      // Here key still holds the entry before, so the comparison can start at e.dup. Equal keys
      // must have rising record numbers: 7 after 7 is refused.
      int c =
          CdxLeaf_CompareFrom(page, pos, e.dup, e.trail, fill, key, k, &common);
      if (c < 0 || (c == 0 && e.recNo <= prevRec)) return false;
    }
    used = CdxLeaf_Rebuild(key, used, page, pos, e, k, fill);
    prevRec = e.recNo;
  }
  return true;
}

void CdxPage_Decode(const unsigned char *page, const CdxKeyShape &shape,
                    CdxEntries *entries) {
  const unsigned k = shape.length;
  const size_t n = CdxPage_Count(page);
  if (!CdxPage_IsLeaf(page)) {
    for (size_t i = 0; i < n; ++i) {
      const unsigned char *e = CdxInterior_Entry(page, k, i);
      entries->keys.append(reinterpret_cast<const char *>(e), k);
      entries->recNos.push_back(Bytes_GetBE32(e + k));
      entries->children.push_back(Bytes_GetBE32(e + k + 4));
    }
    return;
  }
  CdxLeafReader reader;
  CdxLeafReader_Start(&reader, page, shape);
  while (CdxLeafReader_Step(&reader)) {
    entries->keys.append(reader.key, k);
    entries->recNos.push_back(reader.entry.recNo);
  }
}

size_t CdxLeaf_Bytes(const CdxEntries &entries, const CdxKeyShape &shape,
                     size_t from, size_t to) {
  if (to <= from) return 0;
  const unsigned k = shape.length;
  const char *keys = entries.keys.data();
  uint32_t maxRec = 0;
  size_t stored = 0;
  for (size_t i = from; i < to; ++i) {
    maxRec = std::max(maxRec, entries.recNos[i]);
    // The entry at from opens the leaf, so it is measured with no key before it, even if the list
    // has one. With length 10, "ABCDE" then "ABCXY", both blank padded, as records 1 and 2, store
    // 5 + 2 bytes; with two 3-byte entries that makes 13.
    stored += CdxLeaf_Stored(i == from ? nullptr : keys + (i - 1) * k,
                             keys + i * k, shape);
  }
  return (to - from) * CdxLeaf_Widths(k, maxRec).bytes + stored;
}

void CdxPage_Encode(const CdxEntries &entries, size_t from, size_t to,
                    const CdxKeyShape &shape, unsigned attributes,
                    uint32_t left, uint32_t right, unsigned char *page) {
  const unsigned k = shape.length;
  const char *keys = entries.keys.data();
  // Clears the gap between entries and key bytes too, which canonical form needs to be zero.
  std::memset(page, 0, CDX_PAGE);
  const size_t n = to - from;
  Bytes_PutLE16(page + CDX_NODE_ATTRIBUTES, attributes);
  Bytes_PutLE16(page + CDX_NODE_COUNT, static_cast<uint32_t>(n));
  Bytes_PutLE32(page + CDX_NODE_LEFT, left);
  Bytes_PutLE32(page + CDX_NODE_RIGHT, right);
  if ((attributes & CDX_ATTR_LEAF) == 0) {
    for (size_t i = 0; i < n; ++i) {
      unsigned char *e = page + CDX_INTERIOR_ENTRIES + i * (k + 8);
      std::memcpy(e, keys + (from + i) * k, k);
      Bytes_PutBE32(e + k, entries.recNos[from + i]);
      Bytes_PutBE32(e + k + 4, entries.children[from + i]);
    }
    return;
  }
  uint32_t maxRec = 0;
  for (size_t i = from; i < to; ++i)
    maxRec = std::max(maxRec, entries.recNos[i]);
  CdxLeafWidths w = CdxLeaf_Widths(k, maxRec);
  size_t pos = CDX_PAGE;
  for (size_t i = 0; i < n; ++i) {
    const char *key = keys + (from + i) * k;
    unsigned trail = CdxKey_Trailing(key, shape);
    // The first key shares nothing, as the key before it in the list belongs to another node or
    // does not exist.
    unsigned dup = i == 0 ? 0 : CdxKey_Common(key - k, key, k);
    if (dup + trail > k) dup = k - trail;
    size_t stored = k - dup - trail;
    pos -= stored;
    std::memcpy(page + pos, key + dup, stored);
    // Record number lowest, then dup, then trail, written low byte first. With 16 and 4 bits,
    // record 2, dup 3 and trail 5 make 0x530002, stored as 02 00 53.
    uint64_t v = uint64_t(entries.recNos[from + i]) |
                 uint64_t(dup) << w.recBits |
                 uint64_t(trail) << (w.recBits + w.dupBits);
    unsigned char *e = page + CDX_LEAF_ENTRIES + i * w.bytes;
    for (unsigned b = 0; b < w.bytes; ++b)
      e[b] = static_cast<unsigned char>(v >> (8 * b));
  }
  // Key bytes run from pos to the page's end. The free count is right only if the entries fit,
  // which the caller has to make sure of.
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

bool CdxPage_Canonical(const unsigned char *page, const CdxKeyShape &shape,
                       unsigned char *canonical) {
  CdxEntries entries;
  CdxPage_Decode(page, shape, &entries);
  const size_t n = entries.Count();
  // Only a leaf can grow when re-encoded, through wider entries or other counts; an interior node
  // takes the same bytes again.
  if (CdxPage_IsLeaf(page) &&
      CdxLeaf_Bytes(entries, shape, 0, n) > CDX_LEAF_SPACE)
    return false;
  CdxPage_Encode(entries, 0, n, shape, CdxPage_Attributes(page),
                 CdxPage_Left(page), CdxPage_Right(page), canonical);
  return true;
}
