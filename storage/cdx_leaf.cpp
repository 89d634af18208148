// Leaf pages read and changed in place.
//
// Layout of a leaf in canonical form, n entries of B bytes:
//   [24, 24 + nB)           the packed entries
//   [24 + nB, low)          zeros; its size is the free-bytes field
//   [low, 512)              the stored key bytes, key 0's at the top
// Key i's stored bytes are key bytes [dup, length - trail), lowest address
// first, just below key i - 1's. A change moves the key bytes below the
// entry it touches as one block and rewrites at most two entries.
#include "storage/cdx_leaf.h"

#include <algorithm>
#include <cstring>

namespace {

void CdxLeaf_PutEntry(unsigned char *page, const CdxLeafFormat &format,
                      size_t i, uint32_t recNo, unsigned dup, unsigned trail) {
  uint64_t v = uint64_t(recNo) | uint64_t(dup) << format.recBits |
               uint64_t(trail) << (format.recBits + format.dupBits);
  unsigned char *e = page + CDX_LEAF_ENTRIES + i * format.bytes;
  for (unsigned b = 0; b < format.bytes; ++b)
    e[b] = static_cast<unsigned char>(v >> (8 * b));
}

}  // namespace

void CdxLeafReader_Start(CdxLeafReader *reader, const unsigned char *page,
                         const CdxKeyShape &shape) {
  reader->page = page;
  reader->length = shape.length;
  reader->fill = CdxKey_Fill(shape);
  reader->count = 0;
  if (shape.length <= CDX_MAX_KEY_LENGTH &&
      CdxLeaf_Format(page, &reader->format)) {
    reader->count = CdxPage_Count(page);
    if (reader->count * reader->format.bytes > CDX_LEAF_SPACE)
      reader->count = 0;
  }
  reader->low = CDX_LEAF_ENTRIES + reader->count * reader->format.bytes;
  reader->next = 0;
  reader->at = CDX_PAGE;
  reader->used = shape.length;
}

bool CdxLeafReader_Step(CdxLeafReader *reader) {
  const size_t i = reader->next;
  if (i >= reader->count) return false;
  CdxLeafEntry e = CdxLeaf_EntryAt(reader->page, reader->format, i);
  const unsigned k = reader->length;
  // Never true of a checked page: a reader stops there rather than read
  // outside the key bytes.
  if (e.dup + e.trail > k || (i == 0 && e.dup != 0) ||
      reader->at < reader->low + (k - e.dup - e.trail)) {
    reader->count = i;
    return false;
  }
  reader->at -= k - e.dup - e.trail;
  // key[0, dup) is the entry before's, already in place.
  reader->used = CdxLeaf_Rebuild(reader->key, reader->used, reader->page,
                                 reader->at, e, k, reader->fill);
  reader->entry = e;
  reader->next = i + 1;
  return true;
}

bool CdxLeafReader_Seek(CdxLeafReader *reader, size_t i) {
  if (i >= reader->count) return false;
  if (reader->next > i + 1) {
    reader->next = 0;
    reader->at = CDX_PAGE;
    reader->used = reader->length;
  }
  while (reader->next <= i) {
    if (!CdxLeafReader_Step(reader)) return false;
  }
  return true;
}

void CdxLeaf_Find(const unsigned char *page, const CdxKeyShape &shape,
                  const char *key, uint32_t recNo, CdxLeafPlace *place) {
  *place = CdxLeafPlace();
  CdxLeafFormat format;
  const unsigned k = shape.length;
  if (k > CDX_MAX_KEY_LENGTH || !CdxLeaf_Format(page, &format)) return;
  const size_t n = CdxPage_Count(page);
  if (n * format.bytes > CDX_LEAF_SPACE) return;
  const size_t low = CDX_LEAF_ENTRIES + n * format.bytes;
  const char fill = CdxKey_Fill(shape);
  // m: the bytes the entry before shares with the key, which sorts after
  // it. An entry that shares more than m with the entry before has the
  // entry before's byte m there, so it sorts before the key as well, and m
  // stays; otherwise it is compared from its first stored byte.
  unsigned m = 0;
  size_t at = CDX_PAGE;
  size_t i = 0;
  for (; i < n; ++i) {
    CdxLeafEntry e = CdxLeaf_EntryAt(page, format, i);
    if (e.dup + e.trail > k || at < low + (k - e.dup - e.trail)) break;
    at -= k - e.dup - e.trail;
    if (i > 0 && e.dup > m) continue;
    if (i == 0 && e.dup != 0) break;
    unsigned common = 0;
    int c =
        CdxLeaf_CompareFrom(page, at, e.dup, e.trail, fill, key, k, &common);
    if (c == 0) c = e.recNo < recNo ? -1 : (e.recNo > recNo ? 1 : 0);
    if (c < 0) {
      m = common;
      continue;
    }
    place->index = i;
    place->count = n;
    place->equal = c == 0;
    place->matchPrev = i > 0 ? m : 0;
    place->matchNext = common;
    place->at = at;
    place->entry = e;
    return;
  }
  place->index = i;
  place->count = i;
  place->matchPrev = i > 0 ? m : 0;
}

void CdxLeaf_KeyAt(const unsigned char *page, const CdxKeyShape &shape,
                   const CdxLeafPlace &place, const char *sought, char *out) {
  const unsigned k = shape.length;
  const CdxLeafEntry &e = place.entry;
  const size_t stored = k - e.dup - e.trail;
  std::memcpy(out, sought, e.dup);
  std::memcpy(out + e.dup, page + place.at, stored);
  std::memset(out + e.dup + stored, CdxKey_Fill(shape), e.trail);
}

void CdxLeaf_First(const unsigned char *page, const CdxKeyShape &shape,
                   char *key, uint32_t *recNo) {
  CdxLeafReader reader;
  CdxLeafReader_Start(&reader, page, shape);
  std::memset(key, CdxKey_Fill(shape), shape.length);
  *recNo = 0;
  if (!CdxLeafReader_Step(&reader)) return;
  std::memcpy(key, reader.key, shape.length);
  *recNo = reader.entry.recNo;
}

void CdxLeaf_Last(const unsigned char *page, const CdxKeyShape &shape,
                  char *key, uint32_t *recNo) {
  CdxLeafReader reader;
  CdxLeafReader_Start(&reader, page, shape);
  std::memset(key, CdxKey_Fill(shape), shape.length);
  *recNo = 0;
  while (CdxLeafReader_Step(&reader)) {
  }
  if (reader.next == 0) return;
  std::memcpy(key, reader.key, shape.length);
  *recNo = reader.entry.recNo;
}

bool CdxLeaf_Insert(unsigned char *page, const CdxKeyShape &shape,
                    const CdxLeafPlace &place, const char *key,
                    uint32_t recNo) {
  CdxLeafFormat format;
  if (!CdxLeaf_Format(page, &format) || recNo > format.recMask) return false;
  const unsigned k = shape.length;
  const size_t n = place.count, i = place.index, b = format.bytes;
  const size_t free = Bytes_GetLE16(page + CDX_LEAF_FREE);
  const size_t low = CDX_LEAF_ENTRIES + n * b + free;
  if (n != CdxPage_Count(page) || i > n || low > CDX_PAGE) return false;
  const unsigned trail = CdxKey_Trailing(key, shape);
  const unsigned dup = i == 0 ? 0 : std::min(place.matchPrev, k - trail);
  const size_t stored = k - dup - trail;
  // The entry at i comes after the new one: it shares at least as much
  // with it as with the one before, and stores that much less (cut).
  unsigned nextDup = 0;
  size_t cut = 0;
  if (i < n) {
    nextDup = std::min(place.matchNext, k - place.entry.trail);
    cut = nextDup - place.entry.dup;
  }
  if (free + cut < b + stored) return false;
  const size_t newLow = low + cut - stored;
  if (i < n) {
    const size_t nextStored = k - place.entry.dup - place.entry.trail;
    const size_t top = place.at + nextStored;  // where key i - 1's begin
    std::memmove(page + low + cut - stored, page + low, place.at - low);
    std::memmove(page + place.at + cut - stored, page + place.at + cut,
                 nextStored - cut);
    std::memcpy(page + top - stored, key + dup, stored);
  } else {
    std::memcpy(page + low - stored, key + dup, stored);
  }
  unsigned char *entry = page + CDX_LEAF_ENTRIES + i * b;
  std::memmove(entry + b, entry, (n - i) * b);
  CdxLeaf_PutEntry(page, format, i, recNo, dup, trail);
  if (i < n)
    CdxLeaf_PutEntry(page, format, i + 1, place.entry.recNo, nextDup,
                     place.entry.trail);
  const size_t entriesEnd = CDX_LEAF_ENTRIES + (n + 1) * b;
  std::memset(page + entriesEnd, 0, newLow - entriesEnd);
  Bytes_PutLE16(page + CDX_NODE_COUNT, static_cast<uint32_t>(n + 1));
  Bytes_PutLE16(page + CDX_LEAF_FREE,
                static_cast<uint32_t>(newLow - entriesEnd));
  return true;
}

bool CdxLeaf_Remove(unsigned char *page, const CdxKeyShape &shape,
                    const CdxLeafPlace &place, const char *key) {
  CdxLeafFormat format;
  if (!CdxLeaf_Format(page, &format)) return false;
  const unsigned k = shape.length;
  const size_t n = place.count, i = place.index, b = format.bytes;
  const size_t free = Bytes_GetLE16(page + CDX_LEAF_FREE);
  const size_t low = CDX_LEAF_ENTRIES + n * b + free;
  if (n != CdxPage_Count(page) || i >= n || low > CDX_PAGE) return false;
  // The highest record number left decides the widths.
  uint32_t maxRec = 0;
  for (size_t j = 0; j < n; ++j) {
    if (j != i)
      maxRec = std::max(maxRec, CdxLeaf_EntryAt(page, format, j).recNo);
  }
  if (CdxLeaf_Widths(k, maxRec).bytes != b) return false;
  const size_t stored = k - place.entry.dup - place.entry.trail;
  size_t newLow = low + stored;
  CdxLeafEntry next{0, 0, 0};
  unsigned nextDup = 0;
  size_t grow = 0;  // bytes the entry after takes over from the one removed
  if (i + 1 < n) {
    next = CdxLeaf_EntryAt(page, format, i + 1);
    // What it shares with the entry before the removed one: the lesser of
    // the two runs (keys ascend), none when it becomes the first.
    nextDup = i == 0 ? 0 : std::min(place.matchPrev, next.dup);
    grow = next.dup - nextDup;
    if (free + b + stored < grow) return false;
    newLow -= grow;
  }
  unsigned char *entry = page + CDX_LEAF_ENTRIES + i * b;
  std::memmove(entry, entry + b, (n - i - 1) * b);
  if (i + 1 < n) {
    CdxLeaf_PutEntry(page, format, i, next.recNo, nextDup, next.trail);
    const size_t nextStored = k - next.dup - next.trail;
    const size_t nextAt = place.at - nextStored;
    const size_t top = place.at + stored;  // where key i - 1's begin
    std::memmove(page + nextAt + stored, page + nextAt, nextStored);
    std::memmove(page + low + stored - grow, page + low, nextAt - low);
    std::memcpy(page + top - nextStored - grow, key + nextDup, grow);
  } else {
    std::memmove(page + low + stored, page + low, place.at - low);
  }
  const size_t entriesEnd = CDX_LEAF_ENTRIES + (n - 1) * b;
  std::memset(page + entriesEnd, 0, newLow - entriesEnd);
  Bytes_PutLE16(page + CDX_NODE_COUNT, static_cast<uint32_t>(n - 1));
  Bytes_PutLE16(page + CDX_LEAF_FREE,
                static_cast<uint32_t>(newLow - entriesEnd));
  return true;
}
