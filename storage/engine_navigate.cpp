// Positioning: record order when no tag is selected, else the selected
// tag's order (records its filter leaves out are skipped). Every move first
// writes a changed current record, then only positions: the new current
// record is read when something needs its bytes (Table_Image), here only a
// tag's filter or a step from a record the tag's last entry is not.
#include "storage/engine_internal.h"

namespace {
// Damage found in the selected tag while moving: the table stands at its
// end, the index is marked for a rebuild, and the move fails with e4index
// (a damaged tag must not read as the end of the table).
int Damaged(DATA4 *data) {
  Table_SetEnd(data);
  Index_NoteDamage(data->index);
  return e4index;
}

// Makes the first record from recNo on (in the tag's order, in direction)
// that the tag's filter accepts current; r4eof at the end.
int TagWalk(DATA4 *data, long recNo, int direction) {
  if (direction != data->walkDirection) {
    data->walkDirection = direction;
    data->walkSteps = 0;
  }
  for (;;) {
    // A walk over more entries than the table has records is a loop (an
    // entry of a sound tag names a record the tag holds just once).
    if (++data->walkSteps > static_cast<long>(data->diskCount))
      return Damaged(data);
    // An entry for a record the table does not have.
    if (recNo < 1 || recNo > static_cast<long>(data->diskCount))
      return Damaged(data);
    if (!Table_Load(data, static_cast<uint32_t>(recNo))) {
      Table_SetEnd(data);
      return e4read;
    }
    // Only a filter needs the record's bytes here, and not even a filter
    // where the entry stands for them: an entry is made only for an image
    // the filter accepts, and the filter's answer depends on nothing but
    // the image (engine_fields.cpp: when the entry's image is the record's).
    if (!Tag_HasFilter(data->selectedTag) || Table_TagEntryTrusted(data))
      return r4success;
    const unsigned char *image = Table_Image(data);
    if (image == nullptr) {
      Table_SetEnd(data);
      return e4read;
    }
    if (Tag_Accepts(data->selectedTag, image)) return r4success;
    long next = 0;
    int rc = Tag_Step(data->selectedTag, image, recNo, direction, &next);
    if (rc < 0) return Damaged(data);
    if (rc != 0) {
      Table_SetEnd(data);
      return r4eof;
    }
    recNo = next;
  }
}

// The first (or last) entry of the selected tag made current.
int TagEnd(DATA4 *data, bool last) {
  data->walkDirection = 0;
  long recNo = 0;
  int rc = last ? Tag_Last(data->selectedTag, &recNo)
                : Tag_First(data->selectedTag, &recNo);
  if (rc < 0) return Damaged(data);
  if (rc != 0) {
    Table_SetEnd(data);
    return r4eof;
  }
  return TagWalk(data, recNo, last ? -1 : 1);
}

int Flushed(DATA4 *data) {
  if (!Data_IsOpen(data)) return e4param;
  return Table_Flush(data);
}

// The start of a walk: a changed record written, then a look at whether
// another handle changed the table meanwhile (Table_CheckView).
int WalkStart(DATA4 *data, bool fromAnEnd) {
  int rc = Flushed(data);
  if (rc < 0) return rc;
  Table_CheckView(data, fromAnEnd);
  return r4success;
}
}  // namespace

int d4top(DATA4 *data) {
  int rc = WalkStart(data, true);
  if (rc < 0) return rc;
  if (data->selectedTag != nullptr) return TagEnd(data, false);
  if (data->diskCount == 0 || !Table_Load(data, 1)) {
    Table_SetEnd(data);
    return r4eof;
  }
  return r4success;
}

int d4bottom(DATA4 *data) {
  int rc = WalkStart(data, true);
  if (rc < 0) return rc;
  if (data->selectedTag != nullptr) return TagEnd(data, true);
  if (data->diskCount == 0 || !Table_Load(data, data->diskCount)) {
    Table_SetEnd(data);
    return r4eof;
  }
  return r4success;
}

int d4skip(DATA4 *data, long count) {
  int rc = Flushed(data);
  if (rc < 0) return rc;
  if (!data->haveRecord) return r4eof;
  if (count == 0) return r4success;
  // No skip goes further than the table has records: larger counts (up to
  // LONG_MIN, whose negation does not fit a long) end the same way.
  const long most = static_cast<long>(data->diskCount) + 1;
  if (count > most) count = most;
  if (count < -most) count = -most;
  if (data->selectedTag != nullptr) {
    int direction = count > 0 ? 1 : -1;
    long steps = count > 0 ? count : -count;
    for (long i = 0; i < steps; ++i) {
      long next = 0;
      long at = data->recNo;
      // The step starts from the tag's last entry when that is this
      // record's; else from the record's key, which needs its bytes.
      const unsigned char *image = data->record.data();
      if (!Tag_Holds(data->selectedTag, at)) {
        image = Table_Image(data);
        if (image == nullptr) {
          Table_SetEnd(data);
          return e4read;
        }
      }
      rc = Tag_Step(data->selectedTag, image, at, direction, &next);
      if (rc < 0) return Damaged(data);
      if (rc != 0) {
        if (direction < 0) {
          // Before the first entry: stay on the first one.
          Table_Load(data, static_cast<uint32_t>(at));
          return r4eof;
        }
        Table_SetEnd(data);
        return r4eof;
      }
      rc = TagWalk(data, next, direction);
      if (rc != 0) return rc;
    }
    return r4success;
  }
  long long target = static_cast<long long>(data->recNo) + count;
  if (target > static_cast<long long>(data->diskCount)) {
    Table_SetEnd(data);
    return r4eof;
  }
  if (target < 1) {
    // Before the first record: the first one stays current.
    if (!Table_Load(data, 1)) Table_SetEnd(data);
    return r4eof;
  }
  if (!Table_Load(data, static_cast<uint32_t>(target))) {
    Table_SetEnd(data);
    return e4read;
  }
  return r4success;
}

int d4go(DATA4 *data, long recNo) {
  int rc = WalkStart(data, false);
  if (rc < 0) return rc;
  if (recNo < 1 || recNo > static_cast<long>(data->diskCount)) {
    Table_SetEnd(data);
    return r4eof;
  }
  if (!Table_Load(data, static_cast<uint32_t>(recNo))) {
    Table_SetEnd(data);
    return e4read;
  }
  return r4success;
}

int d4seek(DATA4 *data, const char *text) {
  int rc = WalkStart(data, false);
  if (rc < 0) return rc;
  if (data->selectedTag == nullptr || text == nullptr) return e4index;
  long recNo = 0;
  data->walkDirection = 0;
  int found = Tag_Seek(data->selectedTag, text, &recNo);
  if (found < 0) return Damaged(data);
  if (found != r4success && found != r4after) {
    Table_SetEnd(data);
    return r4eof;
  }
  rc = TagWalk(data, recNo, 1);
  if (rc != 0) return rc;
  // A record the filter leaves out (a damaged tag) was passed over.
  if (data->recNo != recNo) return r4after;
  return found;
}

int d4eof(DATA4 *data) {
  if (!Data_IsOpen(data)) return e4param;
  return data->haveRecord ? 0 : 1;
}

long d4recCount(DATA4 *data) {
  if (!Data_IsOpen(data)) return e4param;
  return static_cast<long>(data->recCount);
}

long d4recNo(DATA4 *data) {
  if (!Data_IsOpen(data)) return e4param;
  return data->recNo;
}

int d4deleted(DATA4 *data) {
  if (!Data_IsOpen(data) || !data->haveRecord) return 0;
  const unsigned char *image = Table_Image(data);
  return image != nullptr && image[0] == '*' ? 1 : 0;
}

int d4appendBlank(DATA4 *data) {
  int rc = Flushed(data);
  if (rc < 0) return rc;
  if (data->recCount >= 0x7FFFFFFEu) return e4write;
  Table_SetEnd(data);
  data->recCount = data->diskCount + 1;
  data->recNo = static_cast<long>(data->recCount);
  data->haveRecord = true;
  data->appendPending = true;
  data->imageLoaded = true;  // the blank record Table_SetEnd left
  return r4success;
}

int d4delete(DATA4 *data) {
  if (!Data_IsOpen(data)) return e4param;
  if (!data->haveRecord) return r4eof;
  if (!Table_BeginChange(data, 0, 1)) return e4read;
  data->record[0] = '*';
  return r4success;
}

int d4recall(DATA4 *data) {
  if (!Data_IsOpen(data)) return e4param;
  if (!data->haveRecord) return r4eof;
  if (!Table_BeginChange(data, 0, 1)) return e4read;
  data->record[0] = ' ';
  return r4success;
}

int d4numTags(DATA4 *data) {
  if (!Data_IsOpen(data) || data->index == nullptr) return 0;
  return Index_TagCount(data->index);
}

TAG4 *d4tagJ(DATA4 *data, int position) {
  if (position < 1 || position > d4numTags(data)) return nullptr;
  return Index_TagAt(data->index, position - 1);
}

TAG4 *d4tag(DATA4 *data, const char *name) {
  if (!Data_IsOpen(data) || data->index == nullptr || name == nullptr) {
    return nullptr;
  }
  return Index_FindTag(data->index, name);
}

TAG4 *d4tagSelected(DATA4 *data) {
  if (!Data_IsOpen(data)) return nullptr;
  return data->selectedTag;
}

void d4tagSelect(DATA4 *data, TAG4 *tag) {
  if (!Data_IsOpen(data)) return;
  if (tag != nullptr) {
    // Only a tag of this table's own index.
    bool own = false;
    int n = data->index != nullptr ? Index_TagCount(data->index) : 0;
    for (int i = 0; i < n; ++i) {
      if (Index_TagAt(data->index, i) == tag) own = true;
    }
    if (!own) return;
  }
  data->selectedTag = tag;
}
