// Making a table's structural index afresh (i4create): the new .cdx is
// built from the table's records under the temporary name NAME.CD$,
// flushed, and then put in place of NAME.CDX in one step; only then does
// the table's header get its "has a structural index" flag. A crash before
// the replacement leaves the old index (NAME.CD$ is removed by the next
// open); a crash after it leaves the new one, complete.
#include "storage/engine_internal.h"

#include "storage/dbf_format.h"

namespace {
IndexFile *OpenTableIndex(DATA4 *data) {
  IndexOpenOutcome outcome = INDEX_FAILED;
  return Index_Open(data->paths.cdx, data->layout,
                    static_cast<long>(data->diskCount), Table_Reader(data),
                    &outcome);
}

bool MarkIndexed(DATA4 *data) {
  if ((data->flags & DBF_FLAG_INDEX) != 0) return true;
  unsigned char flags =
      static_cast<unsigned char>(data->flags | DBF_FLAG_INDEX);
  if (!Os_WriteAt(&data->dbf, DBF_FLAGS, &flags, 1) || !Os_Sync(&data->dbf)) {
    return false;
  }
  data->flags = flags;
  return true;
}
}  // namespace

void Reindex_RemoveLeftover(const TablePaths &paths) {
  std::string temporary = paths.newCdx;
  if (Os_Exists(temporary)) Os_Remove(temporary);
}

int i4create(DATA4 *data, const TAG4INFO *tags) {
  if (!Data_IsOpen(data)) return e4param;
  if (tags == nullptr || tags[0].name == nullptr) return e4param;
  if (data->readOnly) return e4write;
  // The new index is made from a durable table: a cut cannot leave it
  // listing records the table's count does not cover.
  int rc = Table_MakeDurable(data);
  if (rc < 0) return rc;
  // Another live handle changing the table refuses it (its lock), and a
  // journal another handle left is settled first.
  rc = Table_BeginIndexChange(data);
  if (rc < 0) return rc;
  const std::string temporary = data->paths.newCdx;
  Os_Remove(temporary);
  IndexFile *fresh =
      Index_Create(temporary, data->layout, tags,
                   static_cast<long>(data->diskCount), Table_Reader(data));
  if (fresh == nullptr) {
    Os_Remove(temporary);
    return e4index;
  }
  Index_Close(fresh);
  if (!Os_SyncClosed(temporary)) {
    Os_Remove(temporary);
    return e4write;
  }
  // The old index is let go before its file is replaced (Windows cannot
  // replace a file that is open), marked as being changed: a handle that
  // still reads it never takes it for sound again, and should the
  // replacement fail, the next open rebuilds it.
  Index_LeaveMarked(data->index);
  Index_Close(data->index);
  data->index = nullptr;
  data->selectedTag = nullptr;
  data->indexChangeBegun = false;
  if (!Os_Replace(temporary, data->paths.cdx)) {
    Os_Remove(temporary);
    if ((data->flags & DBF_FLAG_INDEX) != 0) data->index = OpenTableIndex(data);
    return e4write;
  }
  Os_SyncDirectory(data->paths.directory);
  if (!MarkIndexed(data)) return e4write;
  data->index = OpenTableIndex(data);
  return data->index != nullptr ? r4success : e4index;
}
