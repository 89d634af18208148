// Writing records to the table file: appends, rewrites in place, and the
// batches of held rewrites.
//
// Invariants:
//  - A new record is written with the end-of-file mark after it, in one
//    write, held with the appends after it (Os_HoldWrite) until the run
//    is full or the file is next read, written elsewhere or flushed; the
//    header's count takes it in only at the durability point.
//  - A record the header's count on disk covers is written in place only
//    once the journal holds what the write puts there and is flushed: the
//    record's durable image with the first rewrite since the durability
//    point, the bytes each later rewrite changes with that one (so the
//    open that finds the journal can tell the record is made of bytes it
//    wrote). Until then its new image is held (data->held), with the
//    image the file has beside it: every read of the record through
//    Table_ReadRecord sees the held image (Table_OverlayHeld), and the
//    index has its keys. A record rewritten again while held keeps the
//    file's image it had.
//  - Held rewrites are written as one batch: their journal entries in one
//    write and one flush, then the records in place in record order. A
//    batch is written at the durability point, when the held images pass
//    kHeldBound, and whenever as many records without an entry are held as
//    were written since the point: the first rewrites after a point reach
//    the file at once (a move after an edit reports a write that fails, and
//    other handles see the record), and a long run of rewrites costs about
//    log2 of its length in journal flushes, never holding more than half of
//    it. A record rewritten again after its batch waits for a later one.
//  - A record in place is written only where it changed (the first to the
//    last changed byte): the rest of it is on the disk already, and once
//    the journal entry is flushed a cut that tears the write is rolled back.
//  - A batch that fails keeps the records it did not write held (the handle
//    still shows them, its index agrees) and reports e4write; the next
//    batch tries them again, and a close that cannot write them leaves the
//    journal to put back the ones written (the index is rebuilt).
#include "storage/engine_internal.h"

#include "storage/dbf_format.h"

#include <cstring>

namespace {
// The most bytes of held images (new and durable) before a batch is due.
const size_t kHeldBound = 4u * 1024 * 1024;

uint64_t RecordOffset(const DATA4 *data, uint32_t recNo) {
  return static_cast<uint64_t>(data->headerLength) +
         static_cast<uint64_t>(recNo - 1) * data->layout.recordLength;
}

// Writes the bytes of image that differ from old (the record as the file
// has it) in place.
bool WriteChanged(DATA4 *data, uint32_t recNo, const unsigned char *image,
                  const unsigned char *old) {
  size_t length = data->layout.recordLength;
  // Eight bytes a step from either end, then byte by byte.
  size_t first = 0;
  while (first + 8 <= length && std::memcmp(image + first, old + first, 8) == 0)
    first += 8;
  while (first < length && image[first] == old[first]) ++first;
  if (first == length) return true;
  size_t end = length;
  while (end - first >= 8 &&
         std::memcmp(image + end - 8, old + end - 8, 8) == 0)
    end -= 8;
  while (image[end - 1] == old[end - 1]) --end;
  return Os_WriteAt(&data->dbf, RecordOffset(data, recNo) + first,
                    image + first, end - first);
}

// The read-ahead cache shows the record as it now is.
void UpdateCache(DATA4 *data, uint32_t recNo, const unsigned char *image) {
  if (data->cacheCount > 0 && recNo >= data->cacheFirst &&
      recNo < data->cacheFirst + data->cacheCount) {
    size_t length = data->layout.recordLength;
    std::memcpy(
        &data->cache[static_cast<size_t>(recNo - data->cacheFirst) * length],
        image, length);
  }
}
}  // namespace

int Table_WriteRecord(DATA4 *data, uint32_t recNo, const unsigned char *image,
                      const unsigned char *old, bool appended) {
  if (data->dbfReadOnly) return e4write;
  size_t length = data->layout.recordLength;
  data->dbfUnsynced = true;
  if (appended) {
    const unsigned char end = DBF_FILE_END;
    const OsPart parts[] = {{image, length}, {&end, 1}};
    if (!Os_HoldWrite(&data->dbf, RecordOffset(data, recNo), parts, 2)) {
      return e4write;
    }
    data->diskCount = recNo;
  } else if (recNo > data->durableCount) {
    // A record the count on disk does not cover (a cut leaves it out).
    if (!WriteChanged(data, recNo, image, old)) return e4write;
  } else {
    auto at = data->held.find(recNo);
    if (at == data->held.end()) {
      HeldRecord &h = data->held[recNo];
      h.durable.assign(old, old + length);
      h.image.assign(image, image + length);
      data->heldBytes += 2 * length;
      if (!Journal_Has(data, recNo)) ++data->heldFresh;
    } else {
      std::memcpy(at->second.image.data(), image, length);
    }
  }
  UpdateCache(data, recNo, image);
  return r4success;
}

int Table_WriteHeldIfDue(DATA4 *data) {
  if (data->held.empty()) return r4success;
  size_t written = data->journaled.size();
  if (data->heldFresh < (written > 0 ? written : 1) &&
      data->heldBytes < kHeldBound) {
    return r4success;
  }
  return Table_WriteHeld(data);
}

int Table_WriteHeld(DATA4 *data) {
  if (data->held.empty()) return r4success;
  data->dbfUnsynced = true;
  int rc = Journal_SaveHeld(data);
  if (rc < 0) return rc;
  data->heldFresh = 0;  // every one has its entry now
  size_t length = data->layout.recordLength;
  for (auto at = data->held.begin(); at != data->held.end();) {
    if (!WriteChanged(data, at->first, at->second.image.data(),
                      at->second.durable.data())) {
      return e4write;
    }
    data->heldBytes -= 2 * length;
    at = data->held.erase(at);
  }
  return r4success;
}

void Table_OverlayHeld(const DATA4 *data, uint32_t first, uint32_t count,
                       unsigned char *records) {
  if (data->held.empty()) return;
  size_t length = data->layout.recordLength;
  for (auto at = data->held.lower_bound(first);
       at != data->held.end() && at->first - first < count; ++at) {
    std::memcpy(records + static_cast<size_t>(at->first - first) * length,
                at->second.image.data(), length);
  }
}
