// Field access: lookup by name or position, reading and assigning texts,
// numbers and memos through the current record's buffer.
//
// A read takes the record's bytes from Table_Image (read at the first need
// after a move); a write first calls Table_BeginChange with the bytes it
// changes, which marks the record for Table_Flush. With no current record
// the buffer holds blanks: reads give them, writes change nothing.
//
// The key-served keyword. f4str of a character field may give the selected
// tag's key instead of reading the record, when all of these hold:
//  - the record's bytes were not read since the move (once read, and so
//    before any write, the buffer is the answer);
//  - the tag's key is exactly this field (all its bytes, no function of it):
//    a character key is the field's bytes, blanks included, and a leaf
//    gives back the trailing blanks it does not store, so the key is byte
//    for byte what the field held when the entry was made;
//  - the entry the tag handed out last is the current record's and the
//    tree has not changed since (Tag_FieldKey): it is the record's entry
//    now, whichever move made the record current (d4go to the same record
//    included);
//  - the index has found no damage, no handle of this process other than
//    this one has begun changing the table since this one opened or last
//    took the table in (trustStamp), and the last look at the index's
//    change mark (Table_CheckView, at the start of every walk) found no
//    other handle changing it (viewStale).
// Why that is the record's field now: an entry is made from a record image,
// by this handle (Index_RecordWritten / Index_RecordAppended with the image
// it writes, in the same flush) or, before it, by the build or rebuild from
// the file or by the handle that changed the table last, which kept it in
// step until its close (else its mark makes the next open rebuild). What
// could make the record differ afterwards is a write the index did not
// follow: through this handle it would have changed the tree (version) or
// marked the index damaged; through another handle of this process it
// counts a session first; through a handle of another process it set the
// index's change mark, which the next walk of this handle sees (and takes
// the table in, or trusts nothing while that handle changes it); a handle
// opened while another one changes the table has no tags. Left out: a
// change another process begins while a walk of this handle is under way,
// seen from its next walk on (engine.h), and a program that writes the
// table without keeping its index, which is index damage no record read
// would show either.
#include "storage/engine_internal.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {
const FieldLayout &LayoutOf(const FIELD4 *field) {
  return field->data->layout.fields[field->position];
}

bool IsNumeric(char type) { return type == 'N' || type == 'F'; }

// Reads the current record if needed and marks the field's bytes as
// changed; false when there is none or it cannot be read.
bool BeginFieldChange(FIELD4 *field) {
  const FieldLayout &f = LayoutOf(field);
  return Table_BeginChange(field->data, f.offset, f.offset + f.length);
}

// The bytes fields are read from: the current record's (null when it
// cannot be read), or the blanks of the buffer when there is none.
const unsigned char *RecordBytes(DATA4 *data) {
  if (!data->haveRecord) return data->record.data();
  return Table_Image(data);
}

// The selected tag's key for field f of the current record when it may be
// given for the field's bytes (see the top of the file); null otherwise.
const std::string *ServedKey(const DATA4 *data, const FieldLayout &f) {
  if (data->imageLoaded || !Table_TagEntryTrusted(data)) return nullptr;
  return Tag_FieldKey(data->selectedTag, data->recNo, f.offset, f.length);
}

// Puts text into the field's bytes: numbers right-aligned (all '*' when
// they do not fit), everything else blank-padded and cut at the width.
// Nothing when the record cannot be read.
void StoreText(FIELD4 *field, const char *text) {
  const FieldLayout &f = LayoutOf(field);
  if (!BeginFieldChange(field)) return;
  unsigned char *p = field->data->record.data() + f.offset;
  size_t n = std::strlen(text);
  if (IsNumeric(f.type)) {
    while (n > 0 && text[n - 1] == ' ') --n;
    while (n > 0 && *text == ' ') {
      ++text;
      --n;
    }
    if (n > f.length) {
      std::memset(p, '*', f.length);
      return;
    }
    std::memset(p, ' ', f.length - n);
    std::copy_n(text, n, p + f.length - n);
    return;
  }
  if (n > f.length) n = f.length;
  std::copy_n(text, n, p);
  std::memset(p + n, ' ', f.length - n);
}
}  // namespace

long Number_Parse(const unsigned char *bytes, unsigned length) {
  unsigned i = 0;
  while (i < length && bytes[i] == ' ') ++i;
  bool negative = false;
  if (i < length && (bytes[i] == '-' || bytes[i] == '+')) {
    negative = bytes[i] == '-';
    ++i;
  }
  long value = 0;
  for (; i < length && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
    int digit = bytes[i] - '0';
    if (value > (LONG_MAX - digit) / 10) return negative ? LONG_MIN : LONG_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

void Number_Format(long value, unsigned length, unsigned decimals,
                   unsigned char *out) {
  char text[64];
  int n;
  if (decimals > 0 && decimals < 20) {
    n = std::snprintf(text, sizeof text, "%ld.%0*d", value,
                      static_cast<int>(decimals), 0);
  } else {
    n = std::snprintf(text, sizeof text, "%ld", value);
  }
  if (n < 0 || static_cast<unsigned>(n) > length) {
    std::memset(out, '*', length);
    return;
  }
  std::memset(out, ' ', length - static_cast<unsigned>(n));
  std::memcpy(out + length - static_cast<unsigned>(n), text,
              static_cast<size_t>(n));
}

FIELD4 *d4field(DATA4 *data, const char *name) {
  if (!Data_IsOpen(data) || name == nullptr) return nullptr;
  for (auto &f : data->fields) {
    const std::string &fieldName = LayoutOf(f.get()).name;
    size_t i = 0;
    for (; i < fieldName.size() && name[i] != '\0'; ++i) {
      if (std::toupper(static_cast<unsigned char>(name[i])) !=
          static_cast<unsigned char>(fieldName[i])) {
        break;
      }
    }
    if (i == fieldName.size() && name[i] == '\0') return f.get();
  }
  return nullptr;
}

int d4numFields(DATA4 *data) {
  if (!Data_IsOpen(data)) return e4param;
  return static_cast<int>(data->fields.size());
}

FIELD4 *d4fieldJ(DATA4 *data, int position) {
  if (!Data_IsOpen(data) || position < 1 ||
      position > static_cast<int>(data->fields.size())) {
    return nullptr;
  }
  return data->fields[static_cast<size_t>(position - 1)].get();
}

const char *f4memoStr(FIELD4 *field) {
  if (!Field_IsOpen(field)) return "";
  const FieldLayout &f = LayoutOf(field);
  if (f.type != 'M') return f4str(field);
  if (field->memoPending) {
    field->text = field->memoText;
    return field->text.c_str();
  }
  DATA4 *data = field->data;
  const unsigned char *bytes = RecordBytes(data);
  long block = bytes != nullptr ? Memo_BlockOf(f, bytes) : 0;
  if (block <= 0 ||
      !Memo_Read(data, static_cast<uint32_t>(block), &field->text)) {
    field->text.clear();
  }
  return field->text.c_str();
}

const char *f4str(FIELD4 *field) {
  if (!Field_IsOpen(field)) return "";
  const FieldLayout &f = LayoutOf(field);
  if (f.type == 'M') return f4memoStr(field);
  if (f.type == 'C') {
    const std::string *key = ServedKey(field->data, f);
    if (key != nullptr) {
      field->text = *key;
      return field->text.c_str();
    }
  }
  const unsigned char *bytes = RecordBytes(field->data);
  if (bytes == nullptr) {
    field->text.clear();
    return field->text.c_str();
  }
  field->text.assign(reinterpret_cast<const char *>(bytes + f.offset),
                     f.length);
  return field->text.c_str();
}

unsigned f4len(FIELD4 *field) {
  if (!Field_IsOpen(field)) return 0;
  return LayoutOf(field).length;
}

unsigned f4memoLen(FIELD4 *field) {
  if (!Field_IsOpen(field)) return 0;
  if (LayoutOf(field).type != 'M') return f4len(field);
  if (field->memoPending) return static_cast<unsigned>(field->memoText.size());
  f4memoStr(field);
  return static_cast<unsigned>(field->text.size());
}

int f4type(FIELD4 *field) {
  if (!Field_IsOpen(field)) return 0;
  return LayoutOf(field).type;
}

const char *f4name(FIELD4 *field) {
  if (!Field_IsOpen(field)) return "";
  return LayoutOf(field).name.c_str();
}

int f4memoAssign(FIELD4 *field, const char *text) {
  if (!Field_IsOpen(field) || text == nullptr) return e4param;
  if (!field->data->haveRecord) return r4eof;
  if (LayoutOf(field).type != 'M') {
    StoreText(field, text);
    return r4success;
  }
  // The pointer is rewritten at the flush (Memo_WritePending).
  if (!BeginFieldChange(field)) return e4read;
  field->memoPending = true;
  field->memoText = text;
  return r4success;
}

void f4assign(FIELD4 *field, const char *text) {
  if (!Field_IsOpen(field) || text == nullptr) return;
  if (!field->data->haveRecord) return;
  if (LayoutOf(field).type == 'M') {
    f4memoAssign(field, text);
    return;
  }
  StoreText(field, text);
}

long f4long(FIELD4 *field) {
  if (!Field_IsOpen(field)) return 0;
  const FieldLayout &f = LayoutOf(field);
  if (f.type == 'M') return 0;
  const unsigned char *bytes = RecordBytes(field->data);
  if (bytes == nullptr) return 0;
  return Number_Parse(bytes + f.offset, f.length);
}

int f4int(FIELD4 *field) {
  long v = f4long(field);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

void f4assignLong(FIELD4 *field, long value) {
  if (!Field_IsOpen(field) || !field->data->haveRecord) return;
  const FieldLayout &f = LayoutOf(field);
  if (f.type == 'M') return;
  if (IsNumeric(f.type)) {
    if (!BeginFieldChange(field)) return;
    Number_Format(value, f.length, f.decimals,
                  field->data->record.data() + f.offset);
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%ld", value);
  StoreText(field, text);
}

void f4assignInt(FIELD4 *field, int value) {
  f4assignLong(field, static_cast<long>(value));
}
