// The durability point: d4flush, and every close, pack, memo compression
// and index creation before it changes the files.
//
// Invariants (what a cut of the power may leave, given the order below):
//  - A memo's new blocks are on the disk before any record that points at
//    them can be: the memo file is flushed before the table. The header's
//    next free block is written here, after the blocks it passes.
//  - A record is on the disk before the header's count that takes it in:
//    the records are flushed, then the count is written and flushed (a
//    header whose count stays, only dated, is flushed with the records).
//  - A record the count on disk already covered is either its durable old
//    version or its new one: its old image was flushed to the rollback
//    journal before it was rewritten, and the journal is emptied only once
//    the table is flushed (a journal that survives a cut is put back at
//    the next open). The rewrites still held (table_write.cpp) are written
//    first, their journal entries flushed before any of them.
//  - The index's "being changed" mark, set and flushed before the first
//    change, is cleared only at a close that made the table durable first.
//  - The journal's entry in the folder is flushed when the file is made,
//    before its first use; a new table's files are flushed, with their
//    entries, before d4create returns.
#include "storage/engine_internal.h"

namespace {
int FlushFiles(DATA4 *data) {
  int rc = Table_WriteHeld(data);
  if (rc < 0) return rc;
  if (data->memoNextDue != 0) {
    if (!Memo_WriteNextFree(&data->fpt, data->memoNextDue)) return e4write;
    data->memoNextDue = 0;
  }
  if (data->fptUnsynced) {
    if (!Os_Sync(&data->fpt)) return e4write;
    data->fptUnsynced = false;
    data->memoSynced = Os_Size(&data->fpt, &data->memoDurableSize);
  }
  if (data->dbfUnsynced) {
    // The header's date alone (the count as it is) goes with the records'
    // flush; a new count only after it.
    bool countChanges = data->diskCount != data->durableCount;
    if (!countChanges && !data->headerDated && !Table_WriteHeaderCount(data)) {
      return e4write;
    }
    if (!Os_Sync(&data->dbf)) return e4write;
    if (countChanges) {
      if (!Table_WriteHeaderCount(data) || !Os_Sync(&data->dbf)) {
        return e4write;
      }
      data->durableCount = data->diskCount;
    }
    data->dbfUnsynced = false;
  }
  return Journal_Commit(data);
}
}  // namespace

int Table_MakeDurable(DATA4 *data) {
  // A record that could not be written was dropped: what was written before
  // it is still made durable.
  int rc = Table_Flush(data);
  int flushed = FlushFiles(data);
  return rc < 0 ? rc : flushed;
}

int d4flush(DATA4 *data) {
  if (!Data_IsOpen(data)) return e4param;
  return Table_MakeDurable(data);
}
