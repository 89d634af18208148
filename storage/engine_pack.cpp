// Pack (remove the records marked deleted) and memo compression (copy the
// live memos into a fresh memo file). Both build new files beside the old
// ones under temporary names, flush them and then put them in place:
//  - pack replaces one file, the .dbf, in one step (NAME.PK$ -> NAME.DBF);
//  - memo compression replaces two: the new memo file NAME.FP$ and the new
//    table NAME.DB$ (the same records with the new memo pointers). Once both
//    are complete and flushed, NAME.DB$ is renamed NAME.MC$: that name is the
//    marker that the replacement is under way. Then NAME.FP$ replaces
//    NAME.FPT and NAME.MC$ replaces NAME.DBF. The next open of a table
//    whose NAME.MC$ is still there finishes the replacement; NAME.FP$ and
//    NAME.DB$ without NAME.MC$ are the remains of a run that never got that
//    far and are removed.
// Each rename is followed by a flush of the folder, so a cut can never keep
// a later rename and lose an earlier one (the new table with the old memo
// file). Both start at a durability point, and settle a journal another
// handle left (Table_BeginIndexChange): no rollback journal holds entries
// when the table it speaks of is replaced.
#include "storage/engine_internal.h"

#include "storage/dbf_format.h"
#include "storage/fpt_format.h"

#include <cstring>

namespace {
const size_t kOutputBuffer = 1024 * 1024;

struct NamesOf {
  std::string packTemp, newFpt, newDbf, marker, directory;
};

NamesOf Names(const TablePaths &paths) {
  NamesOf n;
  n.packTemp = paths.packTemp;
  n.newFpt = paths.newFpt;
  n.newDbf = paths.newDbf;
  n.marker = paths.memoSwap;
  n.directory = paths.directory;
  return n;
}

// Sequential writer into a new file with a large buffer.
struct Output {
  OsFile file;
  uint64_t offset = 0;
  std::vector<unsigned char> buffer;
  bool ok = true;

  bool Open(const std::string &path) {
    ok = Os_Open(&file, path, OS_CREATE_TRUNCATE);
    // Written once from start to end: no mapping, no reserve to claim.
    file.plainWrites = true;
    buffer.reserve(kOutputBuffer);
    return ok;
  }
  void Put(const unsigned char *bytes, size_t n) {
    if (!ok) return;
    buffer.insert(buffer.end(), bytes, bytes + n);
    if (buffer.size() >= kOutputBuffer) Drain();
  }
  void Drain() {
    if (!ok || buffer.empty()) return;
    ok = Os_WriteAt(&file, offset, buffer.data(), buffer.size());
    offset += buffer.size();
    buffer.clear();
  }
  bool Finish() {
    Drain();
    ok = ok && Os_Sync(&file);
    Os_Close(&file);
    return ok;
  }
  void Abandon() { Os_Close(&file); }
};

// The table's header as on disk with a new count (other writers' extra
// header bytes are kept).
bool HeaderWithCount(DATA4 *data, uint32_t count,
                     std::vector<unsigned char> *header) {
  header->resize(data->headerLength);
  if (!Os_ReadAt(&data->dbf, 0, header->data(), header->size())) return false;
  std::vector<unsigned char> fresh =
      Table_HeaderBytes(data->layout, data->version, data->flags, count);
  // The date and the count, which follows it.
  std::memcpy(header->data() + DBF_DATE, fresh.data() + DBF_DATE,
              DBF_HEADER_LENGTH - DBF_DATE);
  return true;
}

// Writes the packed table to path: the header, the records not marked
// deleted read a run of them at a time, each run's live records written
// straight from the read (as parts of one write: one copy in, one out, as
// a plain copy of the file makes), the end-of-file mark, and last, once
// every record is in the file, the count; then flushes it. 0, e4read or
// e4write.
int WritePacked(DATA4 *data, const std::string &path,
                const std::vector<unsigned char> &header, uint32_t *kept) {
  const size_t length = data->layout.recordLength;
  const uint32_t perRun = static_cast<uint32_t>(
      kOutputBuffer / length > 0 ? kOutputBuffer / length : 1);
  OsFile out;
  if (!Os_Open(&out, path, OS_CREATE_TRUNCATE)) return e4write;
  // The header, the runs, the end mark and the count each go to the system
  // as they are: a small write into a mapping would first claim a reserve
  // of zeros (up to 4 MB past the end) that the flush then cuts off.
  out.plainWrites = true;
  bool ok = Os_WriteAt(&out, 0, header.data(), header.size());
  uint64_t at = header.size();
  std::vector<unsigned char> run;
  std::vector<OsPart> parts;
  *kept = 0;
  for (uint32_t first = 1; ok && first <= data->diskCount;) {
    uint32_t count = data->diskCount - first + 1;
    if (count > perRun) count = perRun;
    run.resize(static_cast<size_t>(count) * length);
    uint64_t offset =
        data->headerLength + static_cast<uint64_t>(first - 1) * length;
    if (!Os_ReadAt(&data->dbf, offset, run.data(), run.size())) {
      Os_Close(&out);
      return e4read;
    }
    Table_OverlayHeld(data, first, count, run.data());
    // The live records in runs of neighbours.
    parts.clear();
    size_t bytes = 0;
    for (uint32_t i = 0; i < count; ++i) {
      const unsigned char *record = &run[static_cast<size_t>(i) * length];
      if (record[0] == DBF_DELETED) continue;
      if (!parts.empty() &&
          static_cast<const unsigned char *>(parts.back().bytes) +
                  parts.back().size ==
              record) {
        parts.back().size += length;
      } else {
        parts.push_back(OsPart{record, length});
      }
      bytes += length;
      ++*kept;
    }
    if (!parts.empty()) {
      ok = Os_WriteParts(&out, at, parts.data(), parts.size());
      at += bytes;
    }
    first += count;
  }
  const unsigned char eof = DBF_FILE_END;
  ok = ok && Os_WriteAt(&out, at, &eof, 1);
  std::vector<unsigned char> counted;
  ok = ok && HeaderWithCount(data, *kept, &counted) &&
       Os_WriteAt(&out, 0, counted.data(), 8) && Os_Sync(&out);
  Os_Close(&out);
  return ok ? r4success : e4write;
}

// After the files were replaced (or a replacement failed): read them again
// and stand on record recNo when it is still there.
int Reload(DATA4 *data, long recNo, int result) {
  if (!Table_Reopen(data)) {
    Table_Release(data);
    Code_ForgetTable(data->code, data);
    return e4open;
  }
  Table_SetEnd(data);
  if (recNo >= 1 && recNo <= static_cast<long>(data->diskCount)) {
    Table_Load(data, static_cast<uint32_t>(recNo));
  }
  return result;
}
}  // namespace

bool Pack_Recover(const TablePaths &paths) {
  NamesOf n = Names(paths);
  if (Os_Exists(n.packTemp)) Os_Remove(n.packTemp);
  if (!Os_Exists(n.marker)) {
    if (Os_Exists(n.newFpt)) Os_Remove(n.newFpt);
    if (Os_Exists(n.newDbf)) Os_Remove(n.newDbf);
    return true;
  }
  if (Os_Exists(n.newFpt)) {
    if (!Os_Replace(n.newFpt, paths.fpt)) return false;
    if (!Os_SyncDirectory(n.directory)) return false;
  }
  if (!Os_Replace(n.marker, paths.dbf)) return false;
  return Os_SyncDirectory(n.directory);
}

int d4pack(DATA4 *data) {
  if (!Data_IsOpen(data)) return e4param;
  int rc = Table_MakeDurable(data);
  if (rc < 0) return rc;
  rc = Table_BeginIndexChange(data);
  if (rc < 0) return rc;
  NamesOf n = Names(data->paths);
  std::vector<unsigned char> header;
  if (!HeaderWithCount(data, 0, &header)) return e4read;
  uint32_t kept = 0;
  rc = WritePacked(data, n.packTemp, header, &kept);
  if (rc < 0) {
    Os_Remove(n.packTemp);
    return rc;
  }
  Table_DropCache(data);
  Os_Close(&data->dbf);
  if (!Os_Replace(n.packTemp, data->paths.dbf)) {
    Os_Remove(n.packTemp);
    return Reload(data, 0, e4write);
  }
  bool synced = Os_SyncDirectory(n.directory);
  rc = Reload(data, 0, synced ? r4success : e4write);
  if (rc < 0) return rc;
  data->recCount = data->diskCount;
  Table_SetEnd(data);
  if (data->index != nullptr &&
      Index_Rebuild(data->index, static_cast<long>(data->recCount),
                    Table_Reader(data)) < 0) {
    return e4index;
  }
  return r4success;
}

int d4memoCompress(DATA4 *data) {
  if (!Data_IsOpen(data)) return e4param;
  int rc = Table_MakeDurable(data);
  if (rc < 0) return rc;
  if (data->readOnly) return e4write;
  // A journal another handle left is settled before the files it speaks of
  // are replaced.
  rc = Table_BeginIndexChange(data);
  if (rc < 0) return rc;
  if (!data->hasMemoFile) return r4success;
  if (data->memoBlockSize == 0) return e4memo;
  long current = data->haveRecord ? data->recNo : 0;
  NamesOf n = Names(data->paths);
  unsigned length = data->layout.recordLength;
  std::vector<unsigned char> header, record(length);
  if (!HeaderWithCount(data, data->diskCount, &header)) return e4read;

  Output dbf, fpt;
  if (!fpt.Open(n.newFpt)) return e4write;
  if (!dbf.Open(n.newDbf)) {
    fpt.Abandon();
    Os_Remove(n.newFpt);
    return e4write;
  }
  auto fail = [&](int error) {
    dbf.Abandon();
    fpt.Abandon();
    Os_Remove(n.newFpt);
    Os_Remove(n.newDbf);
    return error;
  };
  std::vector<unsigned char> fptHeader = Memo_NewFileBytes();
  const uint32_t bs = FPT_NEW_BLOCK_SIZE;
  uint32_t next = 1;
  fpt.Put(fptHeader.data(), fptHeader.size());
  dbf.Put(header.data(), header.size());
  std::string text;
  for (uint32_t r = 1; r <= data->diskCount; ++r) {
    if (!Table_ReadRecord(data, r, record.data())) return fail(e4read);
    for (const FieldLayout &f : data->layout.fields) {
      if (f.type != 'M') continue;
      long block = Memo_BlockOf(f, record.data());
      uint32_t newBlock = 0;
      if (block > 0 && Memo_Read(data, static_cast<uint32_t>(block), &text) &&
          !text.empty()) {
        std::vector<unsigned char> image = Memo_BlockImage(text, bs);
        newBlock = next;
        next += static_cast<uint32_t>(image.size() / bs);
        fpt.Put(image.data(), image.size());
      }
      Memo_SetBlock(f, record.data(), newBlock);
    }
    dbf.Put(record.data(), length);
  }
  const unsigned char eof = DBF_FILE_END;
  dbf.Put(&eof, 1);
  fpt.Drain();
  fpt.ok = fpt.ok && Memo_WriteNextFree(&fpt.file, next);
  if (!fpt.Finish() || !dbf.Finish()) return fail(e4write);
  // The commit point: from here on the next open finishes the job. Both new
  // files' entries are flushed first, so that the marker can never be on
  // the disk without them.
  if (!Os_SyncDirectory(n.directory)) return fail(e4write);
  if (!Os_Replace(n.newDbf, n.marker)) return fail(e4write);
  bool synced = Os_SyncDirectory(n.directory);
  Table_DropCache(data);
  Os_Close(&data->dbf);
  Os_Close(&data->fpt);
  // Lost in a crash, these two renames are done again by the next open.
  bool ok = Pack_Recover(data->paths) && synced;
  return Reload(data, current, ok ? r4success : e4write);
}
