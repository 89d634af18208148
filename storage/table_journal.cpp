// The rollback journal (NAME.JR$ beside the table): before a record that
// the header's count on disk covers is rewritten in place, its old image is
// appended here and flushed (the held rewrites of a batch, table_write.cpp,
// in one write and one flush); the durability point, once the table is
// flushed, empties the journal. A journal that holds entries at an open is
// what a cut left between the two: its images are put back, so each record
// is its durable old version again, never a mix of old and new bytes.
// Other xBase tools do not know the file and leave it alone.
//
// The handle that writes a journal holds its liveness lock (Os_TryLock)
// until it closes it: an open that cannot take the lock leaves the journal
// to its live owner, in this process or another, and a handle that finds
// another's journal locked changes nothing.
//
// An entry, little-endian:
//   0   4  "QVRJ"
//   4   4  record number (1-based)
//   8   2  the table's header length
//  10   2  the table's record length (n)
//  12   n  the record's old image, deletion byte first
//  12+n 4  CRC-32 of the bytes before it
// Entries follow each other from offset 0; reading stops at the first one
// that is cut short or does not check (its write never finished, so the
// record it was for was not rewritten). An entry whose lengths do not match
// the table, or whose record the table's count does not cover, is skipped.
#include "storage/byte_order.h"
#include "storage/dbf_format.h"
#include "storage/engine_internal.h"

#include <algorithm>
#include <cstring>

namespace {
const unsigned char kMagic[4] = {'Q', 'V', 'R', 'J'};
// The entry's bytes, as the layout above gives them.
const size_t kEntryMagic = 0;
const size_t kEntryRecNo = 4;
const size_t kEntryHeaderLength = 8;
const size_t kEntryRecordLength = 10;
const size_t kEntryHead = 12;  // the image starts here
const size_t kEntryTail = 4;   // the CRC-32 after the image

// CRC-32 (the reflected polynomial 0xEDB88320), eight bytes a step: a
// batch of entries checks every byte of the records it saves.
uint32_t Crc32(const unsigned char *bytes, size_t size) {
  static uint32_t table[8][256];
  static bool ready = false;
  if (!ready) {
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[0][i] = c;
    }
    for (uint32_t i = 0; i < 256; ++i) {
      for (int t = 1; t < 8; ++t) {
        uint32_t c = table[t - 1][i];
        table[t][i] = table[0][c & 0xFF] ^ (c >> 8);
      }
    }
    ready = true;
  }
  uint32_t crc = 0xFFFFFFFFu;
  size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint32_t low = crc ^ Bytes_GetLE32(bytes + i);
    uint32_t high = Bytes_GetLE32(bytes + i + 4);
    crc = table[7][low & 0xFF] ^ table[6][(low >> 8) & 0xFF] ^
          table[5][(low >> 16) & 0xFF] ^ table[4][low >> 24] ^
          table[3][high & 0xFF] ^ table[2][(high >> 8) & 0xFF] ^
          table[1][(high >> 16) & 0xFF] ^ table[0][high >> 24];
  }
  for (; i < size; ++i) {
    crc = table[0][(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  }
  return crc ^ 0xFFFFFFFFu;
}

struct Entry {
  uint32_t recNo = 0;
  uint32_t headerLength = 0;
  std::vector<unsigned char> image;
};

// The entries of a journal file up to the first that does not check.
std::vector<Entry> ReadEntries(OsFile *file) {
  std::vector<Entry> entries;
  uint64_t size = 0;
  if (!Os_Size(file, &size)) return entries;
  uint64_t at = 0;
  std::vector<unsigned char> bytes;
  while (size - at >= kEntryHead + kEntryTail) {
    unsigned char head[kEntryHead];
    if (!Os_ReadAt(file, at, head, sizeof head)) break;
    if (std::memcmp(head + kEntryMagic, kMagic, sizeof kMagic) != 0) break;
    uint32_t length = Bytes_GetLE16(head + kEntryRecordLength);
    uint64_t total = kEntryHead + static_cast<uint64_t>(length) + kEntryTail;
    if (length < 2 || total > size - at) break;
    bytes.resize(static_cast<size_t>(total));
    if (!Os_ReadAt(file, at, bytes.data(), bytes.size())) break;
    size_t body = bytes.size() - kEntryTail;
    if (Crc32(bytes.data(), body) != Bytes_GetLE32(&bytes[body])) break;
    Entry e;
    e.recNo = Bytes_GetLE32(head + kEntryRecNo);
    e.headerLength = Bytes_GetLE16(head + kEntryHeaderLength);
    e.image.assign(bytes.begin() + kEntryHead, bytes.begin() + body);
    entries.push_back(std::move(e));
    at += total;
  }
  return entries;
}

// Writes the old images back into the table and flushes it.
bool PutBack(const std::string &dbfPath, const std::vector<Entry> &entries) {
  OsFile dbf;
  if (!Os_Open(&dbf, dbfPath, OS_OPEN_READWRITE)) return false;
  unsigned char fixed[DBF_RECORD_LENGTH + 2];
  bool ok = Os_ReadAt(&dbf, 0, fixed, sizeof fixed);
  uint32_t count = ok ? Bytes_GetLE32(fixed + DBF_COUNT) : 0;
  uint32_t headerLength = ok ? Bytes_GetLE16(fixed + DBF_HEADER_LENGTH) : 0;
  uint32_t recordLength = ok ? Bytes_GetLE16(fixed + DBF_RECORD_LENGTH) : 0;
  for (const Entry &e : entries) {
    if (!ok) break;
    if (e.headerLength != headerLength || e.image.size() != recordLength ||
        e.recNo < 1 || e.recNo > count) {
      continue;
    }
    uint64_t offset =
        headerLength + static_cast<uint64_t>(e.recNo - 1) * recordLength;
    ok = Os_WriteAt(&dbf, offset, e.image.data(), e.image.size());
  }
  ok = ok && Os_Sync(&dbf);
  Os_Close(&dbf);
  return ok;
}

// Opens the journal of the table for this handle, empty and locked, with
// its entry in the folder flushed; false when it cannot be made or another
// live handle holds it.
enum JournalStart { JOURNAL_READY, JOURNAL_NO_ROOM, JOURNAL_FAILED };

JournalStart StartJournal(DATA4 *data) {
  OsFile *file = &data->journal;
  const std::string &path = data->paths.journal;
  if (Os_Exists(path)) {
    // Left by a handle that closed (an open puts back any entries it
    // held), or held by a live one.
    if (!Os_Open(file, path, OS_OPEN_READWRITE) || !Os_TryLock(file) ||
        !Os_Truncate(file, 0)) {
      Os_Close(file);
      return JOURNAL_FAILED;
    }
  } else if (!Os_Open(file, path, OS_CREATE_TRUNCATE)) {
    // A folder that takes no new file (its files may still be written).
    return JOURNAL_NO_ROOM;
  } else if (!Os_TryLock(file)) {
    Os_Close(file);
    return JOURNAL_FAILED;
  }
  // Written in batches and flushed after each: a mapping's reserve would
  // be cut at every flush and claimed again at the next batch.
  file->plainWrites = true;
  if (!Os_Sync(file) || !Os_SyncDirectory(data->paths.directory)) {
    Os_Close(file);
    return JOURNAL_FAILED;
  }
  data->journalSize = 0;
  return JOURNAL_READY;
}
}  // namespace

bool Journal_Has(const DATA4 *data, uint32_t recNo) {
  return data->journaled.count(recNo) != 0;
}

int Journal_SaveHeld(DATA4 *data) {
  std::vector<unsigned char> &entries = data->scratch;
  entries.clear();
  std::vector<uint32_t> saved;
  for (const auto &h : data->held) {
    const uint32_t recNo = h.first;
    if (recNo > data->durableCount || Journal_Has(data, recNo)) continue;
    const std::vector<unsigned char> &old = h.second.durable;
    size_t at = entries.size();
    entries.resize(at + kEntryHead + old.size() + kEntryTail);
    unsigned char *entry = &entries[at];
    std::memcpy(entry + kEntryMagic, kMagic, sizeof kMagic);
    Bytes_PutLE32(entry + kEntryRecNo, recNo);
    Bytes_PutLE16(entry + kEntryHeaderLength, data->headerLength);
    Bytes_PutLE16(entry + kEntryRecordLength,
                  static_cast<uint32_t>(old.size()));
    std::memcpy(entry + kEntryHead, old.data(), old.size());
    size_t body = kEntryHead + old.size();
    Bytes_PutLE32(entry + body, Crc32(entry, body));
    saved.push_back(recNo);
  }
  if (saved.empty()) return r4success;
  if (!Os_IsOpen(&data->journal)) {
    JournalStart start = StartJournal(data);
    // Where no journal can be made the rewrites go ahead unprotected, as
    // other xBase tools write: a save refused there would be worse than a
    // record a cut may tear.
    if (start == JOURNAL_NO_ROOM) return r4success;
    if (start == JOURNAL_FAILED) return e4write;
  }
  // A write or flush that fails leaves the size as it was: the next batch
  // writes its entries over whatever of these reached the file.
  if (!Os_WriteAt(&data->journal, data->journalSize, entries.data(),
                  entries.size()) ||
      !Os_Sync(&data->journal)) {
    return e4write;
  }
  data->journalSize += entries.size();
  data->journaled.insert(saved.begin(), saved.end());
  return r4success;
}

int Journal_Commit(DATA4 *data) {
  if (data->journaled.empty()) return r4success;
  if (!Os_Truncate(&data->journal, 0) || !Os_Sync(&data->journal)) {
    return e4write;
  }
  data->journalSize = 0;
  data->journaled.clear();
  return r4success;
}

void Journal_Close(DATA4 *data) {
  if (!Os_IsOpen(&data->journal)) return;
  Os_Close(&data->journal);
  // One that still holds entries is for the next open to put back.
  if (data->journaled.empty()) Os_Remove(data->paths.journal);
}

bool Journal_Recover(const TablePaths &paths) {
  const std::string &path = paths.journal;
  if (!Os_Exists(path)) return true;
  OsFile journal;
  if (!Os_Open(&journal, path, OS_OPEN_READWRITE)) return false;
  if (!Os_TryLock(&journal)) {
    // Its owner is alive and changing the table.
    Os_Close(&journal);
    return true;
  }
  std::vector<Entry> entries = ReadEntries(&journal);
  // Emptied (and flushed) before it goes: a removal lost in a cut leaves a
  // journal with nothing to put back.
  bool ok = entries.empty() || PutBack(paths.dbf, entries);
  ok = ok && Os_Truncate(&journal, 0) && Os_Sync(&journal);
  Os_Close(&journal);
  if (ok) Os_Remove(path);
  return ok;
}
