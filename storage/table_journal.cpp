// The rollback journal (NAME.JR$ beside the table): before a record that
// the header's count on disk covers is rewritten in place, its old image is
// appended here and flushed (the held rewrites of a batch, table_write.cpp,
// in one write and one flush); the durability point, once the table is
// flushed, empties the journal. A journal that holds entries at an open is
// what a cut left between the two: its images are put back, so each record
// is its durable old version again, never a mix of old and new bytes.
// Other xBase tools do not know the file and leave it alone.
//
// A journal is put back only where it provably belongs:
//  - its head names the table it was written for: the header (but for its
//    date and count, which the durability point rewrites), the count on
//    disk and the memo file's size at the journal's start. A table whose
//    header differs, whose count or memo file is smaller, was replaced,
//    packed, compressed, restored or made again since;
//  - each entry names the bytes its rewrite wrote (the old image, and each
//    new image's changed bytes, which are the bytes the write in place
//    wrote), and the record on disk must be what those writes can have
//    left: the old version, a new one, or a cut between (writes of which
//    a cut kept some, a write torn between the file's sectors), and
//    nothing another writer put there;
//  - no entry names a record past the count the open accepts (the count
//    on disk, cut to the records the file holds).
// A journal that does not fit in every one of these is put back nowhere:
// it is kept aside under Table_KeptJournalPath (a name no operation
// removes), and the table stays as it is.
//
// The handle that writes a journal holds its liveness lock (Os_TryLock)
// until it closes it: an open that cannot take the lock leaves the journal
// to its live owner, in this process or another, and a handle that finds
// another's journal locked changes nothing.
//
// The file, integers little-endian. The head, written with the first
// entries after each durability point:
//   0   4  "QVRH"
//   4   2  the table's header length
//   6   2  the table's record length (n)
//   8   4  the count in the table's header on disk
//  12   4  CRC-32 of the table's header bytes but the date and the count
//          (byte 0, then byte 8 to the header's end)
//  16   8  the memo file's size at the last durability point (0: none)
//  24   4  CRC-32 of bytes 0-23
// Then the entries, one for each rewrite of a record a batch saved:
//   0   4  "QVRE"
//   4   4  record number (1-based)
//   8   2  the record length (n)
//  10   2  o: n in a record's first entry (its old image follows), else 0
//  12   2  f: the first byte the new image changed
//  14   2  m: how many bytes from f it changed
//  16   o  the old image, deletion byte first
//  16+o m  the new image's bytes f to f + m - 1
//  ...  4  CRC-32 of the bytes before it
// Entries follow each other after the head; reading stops at the first one
// that is cut short or does not check (its write never finished, so the
// record it was for was not rewritten). A head that does not check was cut
// before any entry could follow it: such a file is removed. (An older
// engine's journal, entries "QVRJ" without a head, cannot be checked and
// is kept aside.)
#include "storage/byte_order.h"
#include "storage/dbf_format.h"
#include "storage/engine_internal.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {
const unsigned char kHeadMagic[4] = {'Q', 'V', 'R', 'H'};
const unsigned char kEntryMagic[4] = {'Q', 'V', 'R', 'E'};
const unsigned char kOldEntryMagic[4] = {'Q', 'V', 'R', 'J'};
// The head's bytes.
const size_t kHeadHeaderLength = 4;
const size_t kHeadRecordLength = 6;
const size_t kHeadCount = 8;
const size_t kHeadHeaderCrc = 12;
const size_t kHeadMemoSize = 16;
const size_t kHeadCrc = 24;
const size_t kHeadSize = 28;
// An entry's bytes.
const size_t kEntryRecNo = 4;
const size_t kEntryRecordLength = 8;
const size_t kEntryOldLength = 10;
const size_t kEntryFrom = 12;
const size_t kEntryChanged = 14;
const size_t kEntryHead = 16;  // the old image starts here
const size_t kEntryTail = 4;   // the CRC-32 after the bytes

// CRC-32 (the reflected polynomial 0xEDB88320), eight bytes a step: a
// batch of entries checks every byte of the records it saves.
uint32_t Crc32(const unsigned char *bytes, size_t size, uint32_t crc = 0) {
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
  crc ^= 0xFFFFFFFFu;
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

// The CRC of a table header's bytes but its date and count.
uint32_t HeaderCrc(const std::vector<unsigned char> &header) {
  uint32_t crc = Crc32(header.data(), 1);
  return Crc32(header.data() + DBF_HEADER_LENGTH,
               header.size() - DBF_HEADER_LENGTH, crc);
}

// A journal's head as read.
struct Head {
  uint32_t headerLength = 0, recordLength = 0, count = 0, headerCrc = 0;
  uint64_t memoSize = 0;
};

// The rewrites of one record a journal names: the old image and the new
// images' changed bytes.
struct Rewrites {
  std::vector<unsigned char> old;
  std::vector<std::pair<uint32_t, std::vector<unsigned char>>> changed;
};

enum ReadOutcome { READ_NOTHING, READ_ENTRIES, READ_UNCHECKED };

// The records a journal's entries name, by record number, up to the first
// entry that does not check. READ_NOTHING when no entry can have been
// acted on (no file, an empty one, a head that does not check), and
// READ_UNCHECKED for a journal this engine cannot check.
ReadOutcome ReadJournal(OsFile *file, Head *head,
                        std::map<uint32_t, Rewrites> *records) {
  uint64_t size = 0;
  if (!Os_Size(file, &size) || size == 0) return READ_NOTHING;
  unsigned char h[kHeadSize];
  if (size < kHeadSize || !Os_ReadAt(file, 0, h, sizeof h) ||
      std::memcmp(h, kHeadMagic, sizeof kHeadMagic) != 0 ||
      Crc32(h, kHeadCrc) != Bytes_GetLE32(h + kHeadCrc)) {
    unsigned char magic[4] = {0, 0, 0, 0};
    if (size >= 4 && Os_ReadAt(file, 0, magic, 4) &&
        std::memcmp(magic, kOldEntryMagic, 4) == 0) {
      return READ_UNCHECKED;
    }
    return READ_NOTHING;
  }
  head->headerLength = Bytes_GetLE16(h + kHeadHeaderLength);
  head->recordLength = Bytes_GetLE16(h + kHeadRecordLength);
  head->count = Bytes_GetLE32(h + kHeadCount);
  head->headerCrc = Bytes_GetLE32(h + kHeadHeaderCrc);
  head->memoSize = Bytes_GetLE32(h + kHeadMemoSize) |
                   static_cast<uint64_t>(Bytes_GetLE32(h + kHeadMemoSize + 4))
                       << 32;
  uint64_t at = kHeadSize;
  std::vector<unsigned char> bytes;
  while (size - at >= kEntryHead + kEntryTail) {
    unsigned char e[kEntryHead];
    if (!Os_ReadAt(file, at, e, sizeof e)) break;
    if (std::memcmp(e, kEntryMagic, sizeof kEntryMagic) != 0) break;
    const uint32_t length = Bytes_GetLE16(e + kEntryRecordLength);
    const uint32_t old = Bytes_GetLE16(e + kEntryOldLength);
    const uint32_t from = Bytes_GetLE16(e + kEntryFrom);
    const uint32_t changed = Bytes_GetLE16(e + kEntryChanged);
    const uint64_t total =
        kEntryHead + static_cast<uint64_t>(old) + changed + kEntryTail;
    if (total > size - at) break;
    bytes.resize(static_cast<size_t>(total));
    if (!Os_ReadAt(file, at, bytes.data(), bytes.size())) break;
    const size_t body = bytes.size() - kEntryTail;
    if (Crc32(bytes.data(), body) != Bytes_GetLE32(&bytes[body])) break;
    at += total;
    // An entry that checks but does not fit its own journal's table (a
    // length that is not the head's, bytes past the record) is one no
    // rewrite of this engine wrote: the journal cannot be put back.
    const uint32_t recNo = Bytes_GetLE32(e + kEntryRecNo);
    Rewrites &r = (*records)[recNo];
    const bool first = r.old.empty();
    if (length != head->recordLength || (old != 0 && old != length) ||
        (old != 0) != first || from + static_cast<uint64_t>(changed) > length ||
        recNo == 0) {
      return READ_UNCHECKED;
    }
    if (first)
      r.old.assign(bytes.begin() + kEntryHead,
                   bytes.begin() + kEntryHead + old);
    r.changed.emplace_back(
        from, std::vector<unsigned char>(bytes.begin() + kEntryHead + old,
                                         bytes.begin() + body));
  }
  return records->empty() ? READ_NOTHING : READ_ENTRIES;
}

// Whether record (as the table holds it, at offset in its file) is what
// the journal's rewrites can have left there: the old image with any of
// the writes of changed bytes over it, in their order, each whole or torn
// where the file's 512-byte sectors divide it (a cut keeps or loses each
// write, and tears a write only between sectors). Each sector's part of
// the record is checked on its own.
bool MadeOf(const unsigned char *record, uint64_t offset, const Rewrites &r) {
  const size_t length = r.old.size();
  const size_t kSector = 512;
  // Past this many ways a part may have been left, any byte of a write
  // counts for it (a looser check, for records rewritten very often).
  const size_t kMostWays = 4096;
  for (size_t from = 0; from < length;) {
    size_t to = from + kSector - static_cast<size_t>((offset + from) % kSector);
    if (to > length) to = length;
    std::set<std::string> ways;
    ways.insert(std::string(r.old.begin() + from, r.old.begin() + to));
    bool loose = false;
    for (const auto &c : r.changed) {
      const size_t first = std::max<size_t>(from, c.first);
      const size_t end = std::min<size_t>(to, c.first + c.second.size());
      if (first >= end) continue;
      std::vector<std::string> more;
      for (const std::string &w : ways) {
        std::string applied = w;
        applied.replace(
            first - from, end - first,
            reinterpret_cast<const char *>(c.second.data()) + (first - c.first),
            end - first);
        more.push_back(applied);
      }
      ways.insert(more.begin(), more.end());
      if (ways.size() > kMostWays) {
        loose = true;
        break;
      }
    }
    if (loose) {
      for (size_t i = from; i < to; ++i) {
        bool some = record[i] == r.old[i];
        for (const auto &c : r.changed) {
          if (i >= c.first && i < c.first + c.second.size() &&
              record[i] == c.second[i - c.first])
            some = true;
        }
        if (!some) return false;
      }
    } else if (ways.count(std::string(record + from, record + to)) == 0) {
      return false;
    }
    from = to;
  }
  return true;
}

enum PutBackOutcome { PUT_BACK, PUT_NOWHERE, PUT_FAILED };

// Checks the journal against the table and, when it fits, writes the old
// images back and flushes the table.
PutBackOutcome PutBack(const TablePaths &paths, const Head &head,
                       const std::map<uint32_t, Rewrites> &records) {
  OsFile dbf;
  if (!Os_Open(&dbf, paths.dbf, OS_OPEN_READWRITE)) {
    // A table that is gone or cannot be written: nothing to put back
    // into while it is so (a write-protected one fails the open).
    return Os_Exists(paths.dbf) ? PUT_FAILED : PUT_NOWHERE;
  }
  uint64_t size = 0;
  std::vector<unsigned char> header(head.headerLength);
  bool fits = head.headerLength >= DBF_FIXED_SIZE && Os_Size(&dbf, &size) &&
              size >= header.size() &&
              Os_ReadAt(&dbf, 0, header.data(), header.size()) &&
              Bytes_GetLE16(&header[DBF_HEADER_LENGTH]) == head.headerLength &&
              Bytes_GetLE16(&header[DBF_RECORD_LENGTH]) == head.recordLength &&
              head.recordLength > 0 && HeaderCrc(header) == head.headerCrc;
  uint64_t accepted = 0;
  if (fits) {
    const uint64_t room = (size - head.headerLength) / head.recordLength;
    accepted = std::min<uint64_t>(Bytes_GetLE32(&header[DBF_COUNT]), room);
    fits = Bytes_GetLE32(&header[DBF_COUNT]) >= head.count;
  }
  if (fits && head.memoSize > 0) {
    OsFile fpt;
    uint64_t memoSize = 0;
    fits = Os_Open(&fpt, paths.fpt, OS_OPEN_READONLY) &&
           Os_Size(&fpt, &memoSize) && memoSize >= head.memoSize;
    Os_Close(&fpt);
  }
  std::vector<unsigned char> record(head.recordLength);
  auto offsetOf = [&](uint32_t recNo) {
    return head.headerLength +
           static_cast<uint64_t>(recNo - 1) * head.recordLength;
  };
  for (const auto &r : records) {
    if (!fits) break;
    fits = r.first <= accepted && r.first <= head.count &&
           Os_ReadAt(&dbf, offsetOf(r.first), record.data(), record.size()) &&
           MadeOf(record.data(), offsetOf(r.first), r.second);
  }
  if (!fits) {
    Os_Close(&dbf);
    return PUT_NOWHERE;
  }
  bool ok = true;
  for (const auto &r : records) {
    ok = ok && Os_WriteAt(&dbf, offsetOf(r.first), r.second.old.data(),
                          r.second.old.size());
  }
  // On the disk before the journal that could put them back is emptied.
  ok = ok && Os_Sync(&dbf);
  Os_Close(&dbf);
  return ok ? PUT_BACK : PUT_FAILED;
}

// Keeps the journal at path aside under a name of its own; false when it
// could not be renamed.
bool KeepAside(const TablePaths &paths, std::string *kept) {
  const std::string keptPath = Table_KeptJournalPath(paths);
  if (!Os_Replace(paths.journal, keptPath)) return false;
  Os_SyncDirectory(paths.directory);
  const size_t slash = keptPath.find_last_of("/\\");
  *kept = keptPath.substr(slash == std::string::npos ? 0 : slash + 1);
  return true;
}

// Opens the journal of the table for this handle, empty and locked, with
// its entry in the folder flushed; START_NO_ROOM when the folder takes no
// new file, START_FAILED when another live handle holds a journal there or
// one cannot be made.
enum JournalStart { START_READY, START_NO_ROOM, START_FAILED };

JournalStart StartJournal(DATA4 *data) {
  OsFile *file = &data->journal;
  const std::string &path = data->paths.journal;
  // A journal another handle left since this one's change began (only
  // where no index lock keeps two handles from changing the table): it is
  // settled, and this batch is refused, its held images taken from a table
  // that may have changed under them.
  if (Os_Exists(path)) {
    std::string kept;
    JournalSettle settled = Journal_Settle(data->paths, &kept);
    if (!kept.empty()) data->journalKept = kept;
    if (settled != JOURNAL_NONE || Os_Exists(path)) return START_FAILED;
  }
  if (!Os_Open(file, path, OS_CREATE_TRUNCATE)) {
    // A folder that takes no new file (its files may still be written).
    return START_NO_ROOM;
  }
  if (!Os_TryLock(file)) {
    Os_Close(file);
    return START_FAILED;
  }
  // Written in batches and flushed after each: a mapping's reserve would
  // be cut at every flush and claimed again at the next batch.
  file->plainWrites = true;
  if (!Os_Sync(file) || !Os_SyncDirectory(data->paths.directory)) {
    Os_Close(file);
    return START_FAILED;
  }
  data->journalSize = 0;
  return START_READY;
}

// The first and one past the last byte where image differs from old; equal
// when they are the same.
void ChangedRange(const unsigned char *image, const unsigned char *old,
                  size_t length, size_t *from, size_t *to) {
  size_t first = 0;
  while (first + 8 <= length && std::memcmp(image + first, old + first, 8) == 0)
    first += 8;
  while (first < length && image[first] == old[first]) ++first;
  size_t end = length;
  while (end > first && image[end - 1] == old[end - 1]) --end;
  *from = first;
  *to = end;
}
}  // namespace

std::vector<unsigned char> Journal_HeadBytes(
    const std::vector<unsigned char> &header, uint32_t count,
    uint64_t memoSize) {
  std::vector<unsigned char> h(kHeadSize, 0);
  std::memcpy(h.data(), kHeadMagic, sizeof kHeadMagic);
  Bytes_PutLE16(&h[kHeadHeaderLength], static_cast<uint32_t>(header.size()));
  Bytes_PutLE16(&h[kHeadRecordLength],
                header.size() >= DBF_FIXED_SIZE
                    ? Bytes_GetLE16(&header[DBF_RECORD_LENGTH])
                    : 0);
  Bytes_PutLE32(&h[kHeadCount], count);
  Bytes_PutLE32(&h[kHeadHeaderCrc],
                header.size() >= DBF_FIXED_SIZE ? HeaderCrc(header) : 0);
  Bytes_PutLE32(&h[kHeadMemoSize], static_cast<uint32_t>(memoSize));
  Bytes_PutLE32(&h[kHeadMemoSize + 4], static_cast<uint32_t>(memoSize >> 32));
  Bytes_PutLE32(&h[kHeadCrc], Crc32(h.data(), kHeadCrc));
  return h;
}

void Journal_AppendEntry(std::vector<unsigned char> *out, uint32_t recNo,
                         const unsigned char *old, size_t length,
                         const unsigned char *changed, size_t from,
                         size_t count) {
  const size_t oldLength = old != nullptr ? length : 0;
  const size_t at = out->size();
  out->resize(at + kEntryHead + oldLength + count + kEntryTail);
  unsigned char *entry = out->data() + at;
  std::memcpy(entry, kEntryMagic, sizeof kEntryMagic);
  Bytes_PutLE32(entry + kEntryRecNo, recNo);
  Bytes_PutLE16(entry + kEntryRecordLength, static_cast<uint32_t>(length));
  Bytes_PutLE16(entry + kEntryOldLength, static_cast<uint32_t>(oldLength));
  Bytes_PutLE16(entry + kEntryFrom, static_cast<uint32_t>(from));
  Bytes_PutLE16(entry + kEntryChanged, static_cast<uint32_t>(count));
  if (oldLength > 0) std::memcpy(entry + kEntryHead, old, oldLength);
  if (count > 0) std::memcpy(entry + kEntryHead + oldLength, changed, count);
  const size_t body = kEntryHead + oldLength + count;
  Bytes_PutLE32(entry + body, Crc32(entry, body));
}

bool Journal_Has(const DATA4 *data, uint32_t recNo) {
  return data->journaled.count(recNo) != 0;
}

int Journal_SaveHeld(DATA4 *data) {
  std::vector<unsigned char> &entries = data->scratch;
  entries.clear();
  std::vector<uint32_t> saved;
  const size_t length = data->layout.recordLength;
  if (data->journalSize == 0) {
    // A new journal: its head first, naming the table as it stands on the
    // disk now. The memo file's size it names must be on the disk: one this
    // handle has not flushed yet (it may hold a killed writer's memos that
    // no flush made durable) is flushed first.
    if (data->hasMemoFile && !data->memoSynced) {
      if (!Os_Sync(&data->fpt) ||
          !Os_Size(&data->fpt, &data->memoDurableSize)) {
        return e4write;
      }
      data->memoSynced = true;
      data->fptUnsynced = false;
    }
    std::vector<unsigned char> header(data->headerLength);
    if (!Os_ReadAt(&data->dbf, 0, header.data(), header.size())) return e4read;
    entries = Journal_HeadBytes(header, data->durableCount,
                                data->hasMemoFile ? data->memoDurableSize : 0);
  }
  for (const auto &h : data->held) {
    const uint32_t recNo = h.first;
    size_t from = 0, to = 0;
    ChangedRange(h.second.image.data(), h.second.durable.data(), length, &from,
                 &to);
    const bool first = !Journal_Has(data, recNo);
    if (from == to && !first) continue;  // no byte to write over
    Journal_AppendEntry(&entries, recNo,
                        first ? h.second.durable.data() : nullptr, length,
                        h.second.image.data() + from, from, to - from);
    saved.push_back(recNo);
  }
  if (saved.empty()) return r4success;
  if (!Os_IsOpen(&data->journal)) {
    JournalStart start = StartJournal(data);
    // Where no journal can be made the rewrites go ahead unprotected, as
    // other xBase tools write: a save refused there would be worse than a
    // record a cut may tear.
    if (start == START_NO_ROOM) return r4success;
    if (start == START_FAILED) return e4write;
  }
  // A write or flush that fails leaves the size as it was: the next batch
  // writes its entries (and the head, when the journal was empty) over
  // whatever of these reached the file.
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
  if (data->journalSize == 0) return r4success;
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
  if (data->journalSize == 0) Os_Remove(data->paths.journal);
}

JournalSettle Journal_Settle(const TablePaths &paths, std::string *kept) {
  kept->clear();
  const std::string &path = paths.journal;
  if (!Os_Exists(path)) return JOURNAL_NONE;
  OsFile journal;
  if (!Os_Open(&journal, path, OS_OPEN_READWRITE)) return JOURNAL_FAILED;
  if (!Os_TryLock(&journal)) {
    // Its owner is alive and changing the table.
    Os_Close(&journal);
    return JOURNAL_BUSY;
  }
  Head head;
  std::map<uint32_t, Rewrites> records;
  ReadOutcome read = ReadJournal(&journal, &head, &records);
  PutBackOutcome put = PUT_BACK;
  if (read == READ_ENTRIES) put = PutBack(paths, head, records);
  if (read == READ_UNCHECKED || put == PUT_NOWHERE) {
    Os_Close(&journal);
    return KeepAside(paths, kept) ? JOURNAL_KEPT : JOURNAL_FAILED;
  }
  // Emptied (and flushed) before it goes: a removal lost in a cut leaves a
  // journal with nothing to put back.
  bool ok = put == PUT_BACK && Os_Truncate(&journal, 0) && Os_Sync(&journal);
  Os_Close(&journal);
  if (!ok) return JOURNAL_FAILED;
  Os_Remove(path);
  return read == READ_ENTRIES ? JOURNAL_PUT_BACK : JOURNAL_NONE;
}
