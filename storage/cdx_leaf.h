// Leaf pages read and changed in place.
//
// A leaf's keys are stored as runs: key i is the first dup bytes of key
// i - 1, then its stored bytes, then trail fill bytes. Reading one takes a
// walk from the first entry; a search needs no key rebuilt at all, only
// how many bytes the entry before shares with the key sought (see
// CdxLeaf_Find). The in-place changes keep a page in canonical form.
//
// Every page here has passed CdxPage_Check for the shape it is read with
// (or was made by this engine): the readers still stop at the page's
// bounds rather than trust its counts.
#ifndef QUORVANE_STORAGE_CDX_LEAF_H
#define QUORVANE_STORAGE_CDX_LEAF_H

#include "storage/cdx_node.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// The widths of a leaf's entries, as its header gives them.
struct CdxLeafFormat {
  unsigned bytes = 0;  // an entry's bytes
  unsigned recBits = 0, dupBits = 0;
  uint64_t recMask = 0, dupMask = 0, trailMask = 0;  // in effect
  uint64_t entryMask = 0;                            // an entry's bytes
};

// Reads the widths from the header; false when they cannot be right.
bool CdxLeaf_Format(const unsigned char *page, CdxLeafFormat *format);

// The packed entry i: its record number, duplicate and trailing counts.
struct CdxLeafEntry {
  uint32_t recNo;
  unsigned dup, trail;
};

// Eight bytes at p, little-endian, in one load.
inline uint64_t CdxLeaf_Load64(const unsigned char *p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  v = __builtin_bswap64(v);
#endif
  return v;
}

inline CdxLeafEntry CdxLeaf_EntryAt(const unsigned char *page,
                                    const CdxLeafFormat &format, size_t i) {
  const size_t at = CDX_LEAF_ENTRIES + i * format.bytes;
  const unsigned char *e = page + at;
  uint64_t v = 0;
  if (at + 8 <= CDX_PAGE) {
    v = CdxLeaf_Load64(e) & format.entryMask;  // less the bytes past it
  } else {
    for (unsigned b = 0; b < format.bytes; ++b) v |= uint64_t(e[b]) << (8 * b);
  }
  CdxLeafEntry entry;
  entry.recNo = static_cast<uint32_t>(v & format.recMask);
  entry.dup = static_cast<unsigned>((v >> format.recBits) & format.dupMask);
  entry.trail = static_cast<unsigned>((v >> (format.recBits + format.dupBits)) &
                                      format.trailMask);
  return entry;
}

// A key being rebuilt is kept in a buffer with room for eight-byte writes
// past its end.
enum { CDX_KEY_BUFFER = CDX_MAX_KEY_LENGTH + 16 };

// Compares key bytes [from, length) of an entry (its stored bytes at
// page + at, then trail fill bytes) with the same bytes of key: below 0
// when the entry's sort first. *common gets the length of the run the two
// share from the start (from counted in). Neighbouring keys mostly differ
// in their first byte there, which is compared alone (key may have just
// been written byte by byte: a wider read of it would wait for the
// writes); then eight bytes at once where both sides have them.
inline int CdxLeaf_CompareFrom(const unsigned char *page, size_t at,
                               unsigned from, unsigned trail, char fill,
                               const char *key, unsigned length,
                               unsigned *common) {
  const unsigned char *k = reinterpret_cast<const unsigned char *>(key);
  const unsigned char *stored = page + at;
  const unsigned char f = static_cast<unsigned char>(fill);
  const unsigned end = length - trail;
  unsigned j = from;
  if (from < length) {
    const unsigned char first = from < end ? stored[0] : f;
    if (first != k[from]) {
      *common = from;
      return first < k[from] ? -1 : 1;
    }
  }
  if (from + 8 <= length && at + 8 <= CDX_PAGE) {
    const unsigned n = end - from;
    const uint64_t mine = n >= 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * n)) - 1;
    const uint64_t a =
        (CdxLeaf_Load64(stored) & mine) | (0x0101010101010101ull * f & ~mine);
    uint64_t b;
    std::memcpy(&b, k + from, sizeof b);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    b = __builtin_bswap64(b);
#endif
    const uint64_t differ = a ^ b;
    if (differ != 0) {
      const unsigned byte = static_cast<unsigned>(__builtin_ctzll(differ)) / 8;
      *common = from + byte;
      return static_cast<unsigned char>(a >> (8 * byte)) <
                     static_cast<unsigned char>(b >> (8 * byte))
                 ? -1
                 : 1;
    }
    j = from + 8;
  }
  while (j < end && stored[j - from] == k[j]) ++j;
  if (j < end) {
    *common = j;
    return stored[j - from] < k[j] ? -1 : 1;
  }
  while (j < length && k[j] == f) ++j;
  *common = j;
  if (j < length) return f < k[j] ? -1 : 1;
  return 0;
}

// Puts an entry's stored bytes (at page + at) into a key being rebuilt (a
// CDX_KEY_BUFFER), at dup, and fill bytes after them up to used (where the
// key before stopped being fill: from there on the key holds fill
// already); returns where this key stops. Keys are short runs: they go
// eight bytes at a time where the page has the bytes to read.
inline unsigned CdxLeaf_Rebuild(char *key, unsigned used,
                                const unsigned char *page, size_t at,
                                const CdxLeafEntry &e, unsigned length,
                                char fill) {
  const unsigned n = length - e.dup - e.trail;
  const unsigned end = e.dup + n;
  const unsigned char *from = page + at;
  char *to = key + e.dup;
  const uint64_t fills =
      0x0101010101010101ull * static_cast<unsigned char>(fill);
  unsigned written = end;
  if (n <= 16 && at + 16 <= CDX_PAGE) {
    std::memcpy(to, from, 8);
    std::memcpy(to + 8, from + 8, 8);
    written = e.dup + 16;
  } else if (at + ((n + 7) & ~7u) <= CDX_PAGE) {
    for (unsigned j = 0; j < n; j += 8) std::memcpy(to + j, from + j, 8);
    written = e.dup + ((n + 7) & ~7u);
  } else {
    for (unsigned j = 0; j < n; ++j) to[j] = static_cast<char>(from[j]);
  }
  // Fill over what the key before had there, and over what the words
  // wrote past this key's end: sixteen bytes at once, then more where the
  // key before was longer.
  std::memcpy(key + end, &fills, 8);
  std::memcpy(key + end + 8, &fills, 8);
  const unsigned limit = used > written ? used : written;
  for (unsigned i = end + 16; i < limit; i += 8)
    std::memcpy(key + i, &fills, 8);
  return end;
}

// Reads a leaf entry by entry, rebuilding each key.
struct CdxLeafReader {
  const unsigned char *page = nullptr;
  CdxLeafFormat format;
  unsigned length = 0;
  char fill = ' ';
  size_t count = 0;
  size_t next = 0;  // the entry Step reads next; the one read last is next-1
  size_t at = 0;    // where the stored bytes of the one read last begin
  size_t low = 0;   // the end of the entries: no key byte is below it
  CdxLeafEntry entry{0, 0, 0};
  unsigned used = 0;  // key bytes before its trailing fill
  char key[CDX_KEY_BUFFER];
};

// Starts before the first entry of a checked leaf.
void CdxLeafReader_Start(CdxLeafReader *reader, const unsigned char *page,
                         const CdxKeyShape &shape);
// Reads the next entry; false when there is none.
bool CdxLeafReader_Step(CdxLeafReader *reader);
// Reads up to entry i (from the start again when it was passed); false
// when the leaf has no entry i.
bool CdxLeafReader_Seek(CdxLeafReader *reader, size_t i);

// Where a key belongs in a leaf.
struct CdxLeafPlace {
  size_t index = 0;    // the first entry not less than the key (count: none)
  size_t count = 0;    // the leaf's entries
  bool equal = false;  // that entry is the key and record sought
  // Leading bytes the key shares with the entry before (0 at the first)
  // and with the entry at index.
  unsigned matchPrev = 0, matchNext = 0;
  // The entry at index: where its stored bytes begin, its counts.
  size_t at = 0;
  CdxLeafEntry entry{0, 0, 0};
};

// Finds the place of (key, recNo) in a checked leaf. Keys are compared
// from the byte where they first may differ: an entry that shares more
// with the one before than the key does sorts before the key unread.
void CdxLeaf_Find(const unsigned char *page, const CdxKeyShape &shape,
                  const char *key, uint32_t recNo, CdxLeafPlace *place);

// The key of the entry at place (index below count) into out: its first
// dup bytes are the sought key's (they are shared with it).
void CdxLeaf_KeyAt(const unsigned char *page, const CdxKeyShape &shape,
                   const CdxLeafPlace &place, const char *sought, char *out);

// The first and the last entry of a checked leaf with entries.
void CdxLeaf_First(const unsigned char *page, const CdxKeyShape &shape,
                   char *key, uint32_t *recNo);
void CdxLeaf_Last(const unsigned char *page, const CdxKeyShape &shape,
                  char *key, uint32_t *recNo);

// Inserts (key, recNo) at place (from CdxLeaf_Find, not equal) into a leaf
// in canonical form, which it stays in. False, and the page unchanged,
// when the entry does not fit or the record number needs wider entries.
bool CdxLeaf_Insert(unsigned char *page, const CdxKeyShape &shape,
                    const CdxLeafPlace &place, const char *key, uint32_t recNo);

// Removes the entry at place (equal; key is its key) from a leaf in
// canonical form. False, and the page unchanged, when what is left would
// not fit or would take narrower entries.
bool CdxLeaf_Remove(unsigned char *page, const CdxKeyShape &shape,
                    const CdxLeafPlace &place, const char *key);

// Bytes the entries of a leaf in canonical form take (CDX_LEAF_SPACE less
// its free bytes).
inline size_t CdxLeaf_Used(const unsigned char *page) {
  size_t free = Bytes_GetLE16(page + CDX_LEAF_FREE);
  return free < CDX_LEAF_SPACE ? CDX_LEAF_SPACE - free : 0;
}

#endif
