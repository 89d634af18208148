// The table file (.dbf): its header and field descriptors, reading and
// writing records, and opening, creating and closing a table.
//
// Write order: memo blocks and the memo file's next-free mark are written
// before the record that points at them; a new record and the end-of-file
// mark are written at once, but the header's count that takes them in only
// at the durability point, after the records were flushed
// (engine_durable.cpp). A record the count covers is rewritten in place only
// once its old image is in the rollback journal (table_journal.cpp); until
// then its new image is held (table_write.cpp), and the reads here see it.
//
// Reads: a move makes a record current without reading it; its bytes are
// read when a field, the deletion flag, a tag's filter or a step from it
// needs them (Table_Image), through Table_ReadRecord (which overlays the
// held images). Only a
// write through the fields marks the record changed (Table_BeginChange), and
// only a marked record is compared with the file's copy and written.
#include "storage/engine_internal.h"

#include "storage/byte_order.h"
#include "storage/dbf_format.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <map>

namespace {
const uint32_t kMaxRecordLength = 65535;
const size_t kReadAheadBytes = 64 * 1024;
// A header with one field: the fixed part, a descriptor, the terminator.
const uint32_t kSmallestHeader = DBF_FIXED_SIZE + DBF_DESCRIPTOR_SIZE + 1;

// Today's date as the header keeps it (two-digit year, month, day). The
// local time is looked up at most once a minute: the lookup is slow next to
// a record write.
void PutDate(unsigned char *p) {
  static std::time_t checked = 0;
  static unsigned char today[3] = {0, 1, 1};
  std::time_t now = std::time(nullptr);
  if (checked == 0 || now < checked || now - checked >= 60) {
    const std::tm *t = std::localtime(&now);
    if (t != nullptr) {
      today[0] = static_cast<unsigned char>(t->tm_year % 100);
      today[1] = static_cast<unsigned char>(t->tm_mon + 1);
      today[2] = static_cast<unsigned char>(t->tm_mday);
    }
    checked = now;
  }
  std::memcpy(p, today, 3);
}

bool KnownVersion(unsigned char v) {
  switch (v) {
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x30:
    case 0x31:
    case 0x32:
    case 0x43:
    case 0x63:
    case 0x83:
    case 0x8B:
    case 0x8E:
    case 0xCB:
    case 0xF5:
    case 0xFB:
      return true;
    default:
      return false;
  }
}

uint64_t RecordOffset(const DATA4 *data, uint32_t recNo) {
  return static_cast<uint64_t>(data->headerLength) +
         static_cast<uint64_t>(recNo - 1) * data->layout.recordLength;
}

// Reads the field descriptors from a header; false when they do not make a
// usable layout.
bool ParseFields(const std::vector<unsigned char> &header,
                 uint32_t recordLength, RecordLayout *layout) {
  layout->fields.clear();
  layout->recordLength = recordLength;
  size_t pos = DBF_FIXED_SIZE;
  bool terminated = false;
  while (pos < header.size()) {
    if (header[pos] == DBF_FIELDS_END) {
      terminated = true;
      break;
    }
    if (pos + DBF_DESCRIPTOR_SIZE > header.size()) return false;
    const unsigned char *d = &header[pos];
    FieldLayout f;
    for (int i = 0; i < DBF_FIELD_NAME_SIZE && d[DBF_FIELD_NAME + i] != 0;
         ++i) {
      f.name += static_cast<char>(std::toupper(d[DBF_FIELD_NAME + i]));
    }
    if (f.name.empty()) return false;
    f.type = static_cast<char>(std::toupper(d[DBF_FIELD_TYPE]));
    if (f.type < 'A' || f.type > 'Z') return false;
    f.offset = Bytes_GetLE32(d + DBF_FIELD_OFFSET);
    f.length = d[DBF_FIELD_LENGTH];
    f.decimals = d[DBF_FIELD_DECIMALS];
    if (f.type == 'C') {
      f.length += static_cast<unsigned>(d[DBF_FIELD_DECIMALS]) << 8;
      f.decimals = 0;
    }
    if (f.length == 0) return false;
    if (f.type == 'M' && f.length != 10 && f.length != 4) return false;
    layout->fields.push_back(f);
    if (layout->fields.size() > 2048) return false;
    pos += DBF_DESCRIPTOR_SIZE;
  }
  if (!terminated || layout->fields.empty()) return false;
  // The record is the deletion byte and the fields, nothing more: a longer
  // stored length is damage (read as it stands, it would hide the records
  // and let appends overwrite them).
  uint64_t sum = 1;
  for (const FieldLayout &f : layout->fields) sum += f.length;
  if (sum != recordLength) return false;
  // Offsets: the stored displacements when they are all plausible, else the
  // running sum of the lengths.
  bool stored = true;
  for (const FieldLayout &f : layout->fields) {
    if (f.offset == 0 ||
        static_cast<uint64_t>(f.offset) + f.length > recordLength) {
      stored = false;
    }
  }
  if (!stored) {
    unsigned offset = 1;
    for (FieldLayout &f : layout->fields) {
      f.offset = offset;
      offset += f.length;
    }
  }
  return true;
}

void ResetRecord(DATA4 *data) {
  std::memset(data->record.data(), ' ', data->record.size());
  data->disk = data->record;
}

int FailOpen(CODE4 *code, int error) {
  if (code->errOpen != 0) Code_SetError(code, error);
  return error;
}
}  // namespace

bool Table_LayoutHasMemo(const RecordLayout &layout) {
  for (const FieldLayout &f : layout.fields) {
    if (f.type == 'M') return true;
  }
  return false;
}

std::vector<unsigned char> Table_HeaderBytes(const RecordLayout &layout,
                                             unsigned char version,
                                             unsigned char flags,
                                             uint32_t count) {
  size_t n = layout.fields.size();
  std::vector<unsigned char> h(DBF_FIXED_SIZE + DBF_DESCRIPTOR_SIZE * n + 1, 0);
  h[DBF_VERSION] = version;
  PutDate(&h[DBF_DATE]);
  Bytes_PutLE32(&h[DBF_COUNT], count);
  Bytes_PutLE16(&h[DBF_HEADER_LENGTH], static_cast<uint32_t>(h.size()));
  Bytes_PutLE16(&h[DBF_RECORD_LENGTH], layout.recordLength);
  h[DBF_FLAGS] = flags;
  for (size_t i = 0; i < n; ++i) {
    const FieldLayout &f = layout.fields[i];
    unsigned char *d = &h[DBF_FIXED_SIZE + DBF_DESCRIPTOR_SIZE * i];
    // The name is NUL-padded by the cleared descriptor.
    std::copy_n(f.name.data(), f.name.size() < 10 ? f.name.size() : 10,
                d + DBF_FIELD_NAME);
    d[DBF_FIELD_TYPE] = static_cast<unsigned char>(f.type);
    Bytes_PutLE32(d + DBF_FIELD_OFFSET, f.offset);
    d[DBF_FIELD_LENGTH] = static_cast<unsigned char>(f.length & 0xFF);
    d[DBF_FIELD_DECIMALS] = static_cast<unsigned char>(
        f.type == 'C' ? (f.length >> 8) : f.decimals);
  }
  h[DBF_FIXED_SIZE + DBF_DESCRIPTOR_SIZE * n] = DBF_FIELDS_END;
  return h;
}

void Table_DropCache(DATA4 *data) {
  data->cacheCount = 0;
  data->cacheFirst = 0;
  data->lastRead = 0;
}

bool Table_ReadRecord(DATA4 *data, uint32_t recNo, unsigned char *out) {
  unsigned length = data->layout.recordLength;
  if (recNo < 1 || recNo > data->diskCount) return false;
  if (data->cacheCount > 0 && recNo >= data->cacheFirst &&
      recNo < data->cacheFirst + data->cacheCount) {
    std::memcpy(
        out,
        &data->cache[static_cast<size_t>(recNo - data->cacheFirst) * length],
        length);
    return true;
  }
  // Reads that go on from the cached run in record order read ahead (or,
  // going backwards, behind) as many records as fit the buffer. A jump
  // elsewhere, as in a tag's order, reads the one record: a buffer read
  // there would mostly be thrown away at the next step.
  bool onward =
      (data->cacheCount > 0 && recNo == data->cacheFirst + data->cacheCount) ||
      (data->lastRead != 0 && recNo == data->lastRead + 1);
  bool backward = (data->cacheCount > 0 && recNo + 1 == data->cacheFirst) ||
                  (data->lastRead != 0 && recNo + 1 == data->lastRead);
  if (!onward && !backward) {
    // A jump reads the one record straight into out; the next read shows
    // whether a run in record order begins here.
    Table_DropCache(data);
    if (!Os_ReadAt(&data->dbf, RecordOffset(data, recNo), out, length)) {
      return false;
    }
    Table_OverlayHeld(data, recNo, 1, out);
    data->lastRead = recNo;
    return true;
  }
  data->lastRead = 0;
  uint32_t count = static_cast<uint32_t>(kReadAheadBytes / length);
  if (count < 1) count = 1;
  uint32_t first = recNo;
  if (backward) {
    if (count > recNo) count = recNo;
    first = recNo - count + 1;
  } else if (count > data->diskCount - recNo + 1) {
    count = data->diskCount - recNo + 1;
  }
  data->cache.resize(static_cast<size_t>(count) * length);
  if (!Os_ReadAt(&data->dbf, RecordOffset(data, first), data->cache.data(),
                 data->cache.size())) {
    Table_DropCache(data);
    if (!Os_ReadAt(&data->dbf, RecordOffset(data, recNo), out, length)) {
      return false;
    }
    Table_OverlayHeld(data, recNo, 1, out);
    return true;
  }
  Table_OverlayHeld(data, first, count, data->cache.data());
  data->cacheFirst = first;
  data->cacheCount = count;
  std::memcpy(out, &data->cache[static_cast<size_t>(recNo - first) * length],
              length);
  return true;
}

bool Table_Load(DATA4 *data, uint32_t recNo) {
  if (recNo < 1 || recNo > data->diskCount) return false;
  data->recNo = static_cast<long>(recNo);
  data->haveRecord = true;
  data->appendPending = false;
  // A memo is pending only on a record that was read (a write reads it).
  if (data->imageLoaded) {
    for (auto &f : data->fields) f->memoPending = false;
  }
  data->imageLoaded = false;
  data->changed = false;
  return true;
}

unsigned char *Table_Image(DATA4 *data) {
  if (!data->haveRecord) return nullptr;
  if (!data->imageLoaded) {
    if (!Table_ReadRecord(data, static_cast<uint32_t>(data->recNo),
                          data->record.data())) {
      Code_SetError(data->code, e4read);
      return nullptr;
    }
    data->imageLoaded = true;
    data->changed = false;
  }
  return data->record.data();
}

bool Table_BeginChange(DATA4 *data, uint32_t from, uint32_t to) {
  if (Table_Image(data) == nullptr) return false;
  if (!data->changed) {
    data->disk = data->record;
    data->changed = true;
    data->changedFrom = from;
    data->changedTo = to;
    return true;
  }
  if (from < data->changedFrom) data->changedFrom = from;
  if (to > data->changedTo) data->changedTo = to;
  return true;
}

void Table_SetEnd(DATA4 *data) {
  Memo_ClearPending(data);
  ResetRecord(data);
  data->recNo = static_cast<long>(data->recCount) + 1;
  data->haveRecord = false;
  data->appendPending = false;
  data->imageLoaded = false;
  data->changed = false;
}

bool Table_WriteHeaderCount(DATA4 *data) {
  // The date and the count, which follows it.
  unsigned char bytes[DBF_HEADER_LENGTH - DBF_DATE];
  PutDate(bytes);
  Bytes_PutLE32(bytes + DBF_COUNT - DBF_DATE, data->diskCount);
  if (!Os_WriteAt(&data->dbf, DBF_DATE, bytes, sizeof bytes)) return false;
  data->headerDated = true;
  return true;
}

namespace {
// Change sessions begun per table file (its identity) in this process, and
// the open handles of the file that look at the count. A count no open
// handle looks at is let go: a handle takes the count as it finds it at its
// open, so a new one starting from 0 is as good.
struct SessionCount {
  unsigned long count = 0;
  unsigned long users = 0;
};
std::map<std::string, SessionCount> &ChangeSessions() {
  static std::map<std::string, SessionCount> sessions;
  return sessions;
}
}  // namespace

void Table_DetachSessions(DATA4 *data) {
  if (data->sessions == nullptr) return;
  auto at = ChangeSessions().find(data->sessionsKey);
  if (at != ChangeSessions().end() && --at->second.users == 0)
    ChangeSessions().erase(at);
  data->sessions = nullptr;
  data->sessionsKey.clear();
}

void Table_AttachSessions(DATA4 *data) {
  Table_DetachSessions(data);
  // By the file's identity, so that every path that leads to it shares one
  // (by its name where the system cannot tell).
  std::string id;
  if (!Os_Identity(&data->dbf, &id)) id = "name:" + data->paths.stem;
  SessionCount &counted = ChangeSessions()[id];  // nodes stay where they are
  ++counted.users;
  data->sessions = &counted.count;
  data->sessionsKey = id;
}

bool Table_TagEntryTrusted(const DATA4 *data) {
  if (!data->haveRecord || data->selectedTag == nullptr) return false;
  if (data->viewStale || data->sessions == nullptr ||
      *data->sessions != data->trustStamp)
    return false;
  return Tag_EntryTrusted(data->selectedTag, data->recNo);
}

void Table_CheckView(DATA4 *data, bool fromAnEnd) {
  if (data->sessionBegun) return;  // nobody else changes it meanwhile
  if (data->index == nullptr) {
    // No mark to look at: a walk from an end reads the records afresh.
    if (fromAnEnd) {
      Table_DropCache(data);
      Memo_DropCache(data);
    }
    return;
  }
  switch (Index_CheckView(data->index)) {
    case INDEX_VIEW_CURRENT:
      return;
    case INDEX_VIEW_CHANGING:
      // What was read before may be older than the file.
      Table_DropCache(data);
      Memo_DropCache(data);
      data->viewStale = true;
      return;
    case INDEX_VIEW_CHANGED:
      // Another handle changed the table and is done: take it as it now
      // is. When it cannot be taken in, nothing of the index is trusted
      // again.
      data->viewStale = !Table_Refresh(data) || !Index_Reload(data->index);
      if (!data->viewStale) data->trustStamp = *data->sessions;
      return;
  }
}

namespace {
bool ReadHeader(DATA4 *data, uint64_t fileSize);

bool SameField(const FieldLayout &a, const FieldLayout &b) {
  return a.name == b.name && a.type == b.type && a.offset == b.offset &&
         a.length == b.length && a.decimals == b.decimals;
}

// Whether the table file now at the handle's name has the handle's layout.
bool SameLayoutAt(DATA4 *data) {
  DATA4 probe;
  uint64_t size = 0;
  bool same = Os_Open(&probe.dbf, data->paths.dbf, OS_OPEN_READONLY) &&
              Os_Size(&probe.dbf, &size) && ReadHeader(&probe, size) &&
              probe.headerLength == data->headerLength &&
              probe.layout.recordLength == data->layout.recordLength &&
              probe.layout.fields.size() == data->layout.fields.size();
  for (size_t i = 0; same && i < probe.layout.fields.size(); ++i)
    same = SameField(probe.layout.fields[i], data->layout.fields[i]);
  Os_Close(&probe.dbf);
  return same;
}
}  // namespace

bool Table_Refresh(DATA4 *data) {
  Table_DropCache(data);
  Memo_DropCache(data);
  // A table file another handle replaced (a pack, a memo compression)
  // is opened again by its name; else its count and sizes are read again.
  std::string atPath, ours;
  const bool replaced = Os_PathIdentity(data->paths.dbf, &atPath) &&
                        Os_Identity(&data->dbf, &ours) && atPath != ours;
  bool memoReplaced = false;
  if (data->hasMemoFile) {
    std::string memoAtPath, memoOurs;
    memoReplaced = Os_PathIdentity(data->paths.fpt, &memoAtPath) &&
                   Os_Identity(&data->fpt, &memoOurs) && memoAtPath != memoOurs;
  }
  if (replaced || memoReplaced) {
    // Only a table of this handle's layout is taken in (a table made anew
    // under the name with other fields is not this one's).
    if (!SameLayoutAt(data) || !Table_Reopen(data)) return false;
    Table_AttachSessions(data);
  } else {
    uint64_t size = 0;
    unsigned char fixed[DBF_RECORD_LENGTH];
    if (!Os_Refresh(&data->dbf) || !Os_Size(&data->dbf, &size) ||
        !Os_ReadAt(&data->dbf, 0, fixed, sizeof fixed) ||
        size < data->headerLength) {
      return false;
    }
    const uint64_t room =
        (size - data->headerLength) / data->layout.recordLength;
    uint64_t count = Bytes_GetLE32(fixed + DBF_COUNT);
    if (count > room) count = room;
    data->diskCount = data->durableCount = static_cast<uint32_t>(count);
    // A memo file another handle wrote to: new memos go past its end. (One
    // this handle's open found with zeros past its last memo keeps the
    // place they free.)
    uint64_t memoSize = 0;
    if (data->hasMemoFile && Os_Refresh(&data->fpt) &&
        Os_Size(&data->fpt, &memoSize) && memoSize != data->memoFileSeen) {
      data->memoFileSize = memoSize;
      data->memoFileSeen = memoSize;
      data->memoSynced = false;
    }
  }
  // The current record, as the file now has it where it is needed; a
  // change of it not yet written goes over the record as it now is.
  if (data->appendPending) {
    data->recCount = data->diskCount + 1;
    data->recNo = static_cast<long>(data->recCount);
    return true;
  }
  data->recCount = data->diskCount;
  if (!data->haveRecord || data->recNo > static_cast<long>(data->diskCount)) {
    Table_SetEnd(data);
    return true;
  }
  if (data->changed) {
    std::vector<unsigned char> now(data->record.size());
    if (Table_ReadRecord(data, static_cast<uint32_t>(data->recNo),
                         now.data())) {
      std::copy(data->record.begin() + data->changedFrom,
                data->record.begin() + data->changedTo,
                now.begin() + data->changedFrom);
      Table_ReadRecord(data, static_cast<uint32_t>(data->recNo),
                       data->disk.data());
      data->record.swap(now);
    }
  } else {
    data->imageLoaded = false;
  }
  return true;
}

int Table_BeginIndexChange(DATA4 *data) {
  if (data->readOnly) return e4write;
  if (!data->sessionBegun) {
    // Counted before anything is written, by handles without an index too
    // (their changes leave other handles' indexes behind). From here to its
    // close this handle changes the table (with an index, it holds the
    // index's lock: no other handle does meanwhile); its own count stays
    // current unless another handle began changing the table before it.
    data->sessionBegun = true;
    unsigned long &sessions = *data->sessions;
    if (data->trustStamp == sessions) data->trustStamp = sessions + 1;
    ++sessions;
  }
  if (data->index != nullptr && !data->indexChangeBegun) {
    int rc = Index_BeginChange(data->index);
    if (rc < 0) return rc;
    data->indexChangeBegun = true;
  }
  if (data->sessionSettled) return r4success;
  // Before the first write (and, with an index, holding its lock): a
  // journal another handle left is settled, never written over, and the
  // table is taken as it now is, so that nothing this handle read before
  // another handle's change is written over it (its count, its memo file's
  // end, the record being changed).
  data->sessionSettled = true;
  std::string kept;
  JournalSettle settled = Journal_Settle(data->paths, &kept);
  if (!kept.empty()) data->journalKept = kept;
  if (settled == JOURNAL_BUSY || settled == JOURNAL_FAILED) {
    data->sessionSettled = false;
    return e4write;
  }
  if (!Table_Refresh(data)) {
    data->sessionSettled = false;
    return e4read;
  }
  return r4success;
}

RecordReader Table_Reader(DATA4 *data) {
  return [data](long recNo, unsigned char *out) {
    if (recNo < 1) return false;
    return Table_ReadRecord(data, static_cast<uint32_t>(recNo), out);
  };
}

namespace {
// Puts the file's copy of the current record back into the buffer after a
// failed write, or leaves the table at its end when the record was new.
void DropChange(DATA4 *data) {
  Memo_ClearPending(data);
  if (data->appendPending) {
    data->recCount = data->diskCount;
    Table_SetEnd(data);
    return;
  }
  data->record = data->disk;
}

bool MemoChanged(DATA4 *data) {
  for (auto &f : data->fields) {
    if (f->memoPending) return true;
  }
  return false;
}
}  // namespace

int Table_Flush(DATA4 *data) {
  // A record that was never read was not changed; a read one only when a
  // write marked it, and then only when its bytes differ in the end (an
  // assignment of the value the field had is no change).
  if (!data->haveRecord || !data->imageLoaded) return r4success;
  bool memoChanged = MemoChanged(data);
  bool marked = data->changed;
  data->changed = false;  // after the write (or its undoing) record = disk
  if (!data->appendPending && !memoChanged &&
      (!marked || std::memcmp(data->record.data(), data->disk.data(),
                              data->record.size()) == 0)) {
    return r4success;
  }
  int rc = Table_BeginIndexChange(data);
  if (rc < 0) {
    DropChange(data);
    return rc;
  }
  if (memoChanged) {
    rc = Memo_WritePending(data);
    if (rc < 0) {
      DropChange(data);
      return rc;
    }
  }
  uint32_t recNo = static_cast<uint32_t>(data->recNo);
  bool recordChanged =
      data->appendPending || std::memcmp(data->record.data(), data->disk.data(),
                                         data->record.size()) != 0;
  if (recordChanged) {
    rc = Table_WriteRecord(data, recNo, data->record.data(), data->disk.data(),
                           data->appendPending);
    if (rc < 0) {
      DropChange(data);
      return rc;
    }
  }
  // A record written may move in the tag's order: a walk counts afresh.
  data->walkDirection = 0;
  bool appended = data->appendPending;
  std::vector<unsigned char> old;
  if (!appended && recordChanged) old = data->disk;
  data->disk = data->record;
  data->appendPending = false;
  Memo_ClearPending(data);
  int irc = r4success;
  if (data->index != nullptr && recordChanged) {
    irc = appended ? Index_RecordAppended(data->index, data->recNo,
                                          data->record.data())
                   : Index_RecordWritten(data->index, data->recNo, old.data(),
                                         data->record.data());
  }
  // The held rewrites (this one among them) once they are due.
  rc = Table_WriteHeldIfDue(data);
  return irc < 0 ? e4index : rc;
}

namespace {
// Reads the header and field list; false when the file is no table.
bool ReadHeader(DATA4 *data, uint64_t fileSize) {
  if (fileSize < kSmallestHeader) return false;
  unsigned char fixed[DBF_FIXED_SIZE];
  if (!Os_ReadAt(&data->dbf, 0, fixed, sizeof fixed)) return false;
  if (!KnownVersion(fixed[DBF_VERSION])) return false;
  uint32_t headerLength = Bytes_GetLE16(fixed + DBF_HEADER_LENGTH);
  uint32_t recordLength = Bytes_GetLE16(fixed + DBF_RECORD_LENGTH);
  if (headerLength < kSmallestHeader || headerLength > fileSize) return false;
  if (recordLength < 2 || recordLength > kMaxRecordLength) return false;
  std::vector<unsigned char> header(headerLength);
  if (!Os_ReadAt(&data->dbf, 0, header.data(), header.size())) return false;
  if (!ParseFields(header, recordLength, &data->layout)) return false;
  data->version = fixed[DBF_VERSION];
  data->flags = fixed[DBF_FLAGS];
  data->headerLength = headerLength;
  // A count the file cannot hold is cut to the records that are there.
  uint64_t room = (fileSize - headerLength) / recordLength;
  uint64_t count = Bytes_GetLE32(fixed + DBF_COUNT);
  if (count > room) count = room;
  data->recCount = static_cast<uint32_t>(count);
  data->diskCount = data->recCount;
  data->durableCount = data->recCount;
  return true;
}

void MakeFields(DATA4 *data) {
  data->fields.clear();
  for (unsigned i = 0; i < data->layout.fields.size(); ++i) {
    auto f = std::make_unique<FIELD4>();
    f->data = data;
    f->position = i;
    data->fields.push_back(std::move(f));
  }
  data->record.assign(data->layout.recordLength, ' ');
  data->disk = data->record;
}

long g_indexRepairs = 0;

// A table whose index is gone (missing, or its tag definitions cannot be
// read at all) opens without one, in record order: its records are all in
// the table, and i4create can make the index again. Definitions that were
// read but cannot be used fail the open.
bool OpenIndex(DATA4 *data) {
  if ((data->flags & DBF_FLAG_INDEX) == 0 || data->code->autoOpen == 0)
    return true;
  IndexOpenOutcome outcome = INDEX_FAILED;
  data->index = Index_Open(data->paths.cdx, data->layout, data->recCount,
                           Table_Reader(data), &outcome);
  if (data->index != nullptr && outcome == INDEX_REBUILT) ++g_indexRepairs;
  // Another live handle is changing the table: its records are read as the
  // file has them, in record order, and this handle changes nothing.
  if (outcome == INDEX_BUSY) data->readOnly = true;
  return data->index != nullptr || outcome == INDEX_UNREADABLE ||
         outcome == INDEX_BUSY;
}
}  // namespace

long Table_IndexRepairCount() { return g_indexRepairs; }

void Table_Release(DATA4 *data) {
  Table_DetachSessions(data);
  Index_Close(data->index);
  data->index = nullptr;
  data->selectedTag = nullptr;
  Os_Close(&data->dbf);
  Os_Close(&data->fpt);
  Os_Close(&data->journal);
  std::unordered_set<uint32_t>().swap(data->journaled);
  std::map<uint32_t, HeldRecord>().swap(data->held);
  data->heldBytes = 0;
  data->heldFresh = 0;
  std::vector<unsigned char>().swap(data->record);
  std::vector<unsigned char>().swap(data->disk);
  std::vector<unsigned char>().swap(data->cache);
  std::vector<unsigned char>().swap(data->scratch);
  std::vector<unsigned char>().swap(data->memoCache);
  data->cacheCount = 0;
  for (auto &f : data->fields) {
    std::string().swap(f->text);
    std::string().swap(f->memoText);
    f->memoPending = false;
  }
  data->haveRecord = false;
  data->imageLoaded = false;
  data->changed = false;
  data->open = false;
}

bool Table_Reopen(DATA4 *data) {
  Table_DropCache(data);
  Os_Close(&data->dbf);
  Os_Close(&data->fpt);
  if (!Os_Open(&data->dbf, data->paths.dbf, OS_OPEN_READWRITE)) return false;
  uint64_t size = 0;
  if (!Os_Size(&data->dbf, &size) || !ReadHeader(data, size)) return false;
  if (data->record.size() != data->layout.recordLength) return false;
  if (data->hasMemoFile && !Memo_OpenFile(data)) return false;
  if (data->hasMemoFile) Os_Size(&data->fpt, &data->memoFileSeen);
  data->memoSynced = false;
  return true;
}

DATA4 *Table_Open(CODE4 *code, const TablePaths &paths) {
  Reindex_RemoveLeftover(paths);
  std::string kept;
  if (!Pack_Recover(paths)) {
    FailOpen(code, e4open);
    return nullptr;
  }
  const JournalSettle settled = Journal_Settle(paths, &kept);
  if (settled == JOURNAL_FAILED) {
    FailOpen(code, e4open);
    return nullptr;
  }
  auto data = std::make_unique<DATA4>();
  data->code = code;
  data->paths = paths;
  data->journalKept = kept;
  if (kept.empty() && code->state != nullptr) {
    // One the open inside d4memoRepair kept, reported by this open.
    auto earlier = code->state->keptJournals.find(paths.stem);
    if (earlier != code->state->keptJournals.end()) {
      data->journalKept = earlier->second;
      code->state->keptJournals.erase(earlier);
    }
  }
  if (!Os_Open(&data->dbf, paths.dbf, OS_OPEN_READWRITE)) {
    if (!Os_Open(&data->dbf, paths.dbf, OS_OPEN_READONLY)) {
      FailOpen(code, e4open);
      return nullptr;
    }
    data->dbfReadOnly = true;
  }
  uint64_t size = 0;
  if (!Os_Size(&data->dbf, &size) || !ReadHeader(data.get(), size)) {
    Table_Release(data.get());
    FailOpen(code, e4data);
    return nullptr;
  }
  MakeFields(data.get());
  data->hasMemoFile = Table_LayoutHasMemo(data->layout);
  if (data->hasMemoFile && !Memo_OpenFile(data.get())) {
    Table_Release(data.get());
    FailOpen(code, e4memo);
    return nullptr;
  }
  if (!OpenIndex(data.get())) {
    Table_Release(data.get());
    FailOpen(code, e4index);
    return nullptr;
  }
  Table_AttachSessions(data.get());
  data->trustStamp = *data->sessions;
  if (data->hasMemoFile) Os_Size(&data->fpt, &data->memoFileSeen);
  data->memoSynced = false;
  data->open = true;
  DATA4 *result = data.release();
  Code_RegisterTable(code, result);
  return result;
}

void Table_Abandon(DATA4 *data) {
  Index_Abandon(data->index);
  data->index = nullptr;
  Os_Close(&data->journal);
  Table_Release(data);
  Code_ForgetTable(data->code, data);
}

int Table_Close(DATA4 *data) {
  int rc = Table_MakeDurable(data);
  // An index may be trusted again only over a durable table.
  if (rc < 0 && data->index != nullptr) Index_LeaveMarked(data->index);
  Journal_Close(data);
  Table_Release(data);
  Code_ForgetTable(data->code, data);
  return rc;
}

DATA4 *d4open(CODE4 *code, const char *name) {
  if (!Code_IsLive(code) || name == nullptr) return nullptr;
  return Table_Open(code, Table_FormPaths(name));
}

int d4close(DATA4 *data) {
  if (!Data_IsOpen(data)) return e4param;
  return Table_Close(data);
}

const char *d4journalKept(DATA4 *data) {
  if (!Data_IsOpen(data)) return "";
  return data->journalKept.c_str();
}

int d4readRecord(DATA4 *data) {
  if (!Data_IsOpen(data)) return e4param;
  if (!data->haveRecord) return r4eof;
  return Table_Image(data) != nullptr ? r4success : e4read;
}

namespace {
bool ValidFieldName(const char *name) {
  size_t n = std::strlen(name);
  if (n == 0 || n > 10) return false;
  if (!std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (!std::isalnum(c) && c != '_') return false;
  }
  return true;
}

// The layout of a new table; false when the field list is not valid.
bool LayoutOf(const FIELD4INFO *fields, RecordLayout *layout) {
  layout->fields.clear();
  unsigned offset = 1;
  for (const FIELD4INFO *info = fields; info->name != nullptr; ++info) {
    if (!ValidFieldName(info->name)) return false;
    FieldLayout f;
    for (const char *p = info->name; *p; ++p) {
      f.name += static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    }
    for (const FieldLayout &other : layout->fields) {
      if (other.name == f.name) return false;
    }
    f.type = static_cast<char>(std::toupper(info->type));
    f.length = info->len;
    f.decimals = 0;
    switch (f.type) {
      case 'C':
        if (f.length < 1) return false;
        break;
      case 'N':
      case 'F':
        if (f.length < 1 || f.length > 20) return false;
        f.decimals = info->dec;
        if (f.decimals > 0 && f.decimals + 2 > f.length) return false;
        break;
      case 'M':
        f.length = 10;
        break;
      case 'D':
        f.length = 8;
        break;
      case 'L':
        f.length = 1;
        break;
      default:
        return false;
    }
    f.offset = offset;
    offset += f.length;
    if (offset > kMaxRecordLength) return false;
    layout->fields.push_back(f);
    if (layout->fields.size() > 255) return false;
  }
  if (layout->fields.empty()) return false;
  layout->recordLength = offset;
  return true;
}

// Writes and flushes a new file.
bool WriteNewFile(const std::string &path,
                  const std::vector<unsigned char> &b) {
  OsFile file;
  if (!Os_Open(&file, path, OS_CREATE_TRUNCATE)) return false;
  bool ok = Os_WriteAt(&file, 0, b.data(), b.size()) && Os_Sync(&file);
  Os_Close(&file);
  return ok;
}

void RemoveTableFiles(const TablePaths &paths) {
  Os_Remove(paths.dbf);
  Os_Remove(paths.fpt);
  Os_Remove(paths.cdx);
}

// Whether a live handle holds the table's journal: it is changing the
// table.
bool JournalLive(const TablePaths &paths) {
  OsFile journal;
  if (!Os_Open(&journal, paths.journal, OS_OPEN_READWRITE)) return false;
  const bool live = !Os_TryLock(&journal);
  Os_Close(&journal);
  return live;
}

// Leftovers of an interrupted pack, memo compression or index re-creation
// under this name belong to a table that is no more: left in place, the
// first open of the new table would finish their replacement (and a
// journal put its records back into it). False when one of them is still
// there.
bool RemoveTemporaryFiles(const TablePaths &paths) {
  bool gone = true;
  for (const std::string &path : Table_TemporaryPaths(paths)) {
    if (Os_Exists(path) && !Os_Remove(path)) gone = false;
  }
  return gone;
}
}  // namespace

DATA4 *d4create(CODE4 *code, const char *name, const FIELD4INFO *fields,
                const TAG4INFO *tags) {
  if (!Code_IsLive(code) || name == nullptr || fields == nullptr) {
    return nullptr;
  }
  TablePaths paths = Table_FormPaths(name);
  RecordLayout layout;
  if (!LayoutOf(fields, &layout)) {
    Code_SetError(code, e4create);
    return nullptr;
  }
  // A table another handle is changing is never replaced under it.
  if (JournalLive(paths)) {
    Code_SetError(code, e4create);
    return nullptr;
  }
  if (Os_Exists(paths.dbf)) {
    if (code->safety != 0) {
      Code_SetError(code, e4create);
      return nullptr;
    }
    RemoveTableFiles(paths);
  }
  if (!RemoveTemporaryFiles(paths)) {
    Code_SetError(code, e4create);
    return nullptr;
  }
  bool memo = Table_LayoutHasMemo(layout);
  std::vector<unsigned char> header = Table_HeaderBytes(
      layout, memo ? DBF_VERSION_MEMO : DBF_VERSION_PLAIN, 0, 0);
  header.push_back(DBF_FILE_END);
  if ((memo && !WriteNewFile(paths.fpt, Memo_NewFileBytes())) ||
      !WriteNewFile(paths.dbf, header)) {
    RemoveTableFiles(paths);
    Code_SetError(code, e4create);
    return nullptr;
  }
  bool haveTags = tags != nullptr && tags[0].name != nullptr;
  if (haveTags) {
    IndexFile *index =
        Index_Create(paths.cdx, layout, tags, 0,
                     [](long, unsigned char *) { return false; });
    if (index == nullptr) {
      RemoveTableFiles(paths);
      Code_SetError(code, e4index);
      return nullptr;
    }
    Index_Close(index);
    OsFile file;
    unsigned char flag = DBF_FLAG_INDEX;
    bool ok = Os_SyncClosed(paths.cdx) &&
              Os_Open(&file, paths.dbf, OS_OPEN_READWRITE) &&
              Os_WriteAt(&file, DBF_FLAGS, &flag, 1) && Os_Sync(&file);
    Os_Close(&file);
    if (!ok) {
      RemoveTableFiles(paths);
      Code_SetError(code, e4create);
      return nullptr;
    }
  }
  // A new table is durable when it is handed out: its files and their
  // entries in the folder.
  if (!Os_SyncDirectory(paths.directory)) {
    RemoveTableFiles(paths);
    Code_SetError(code, e4create);
    return nullptr;
  }
  int errOpen = code->errOpen;
  code->errOpen = 1;
  DATA4 *data = Table_Open(code, paths);
  code->errOpen = errOpen;
  if (data == nullptr) RemoveTableFiles(paths);
  return data;
}
