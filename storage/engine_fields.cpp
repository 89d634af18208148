// Field access: lookup by name or position, reading and assigning texts,
// numbers and memos through the current record's buffer.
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

// Puts text into the field's bytes: numbers right-aligned (all '*' when
// they do not fit), everything else blank-padded and cut at the width.
void StoreText(FIELD4 *field, const char *text) {
  const FieldLayout &f = LayoutOf(field);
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
  long block = Memo_BlockOf(f, data->record.data());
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
  field->text.assign(
      reinterpret_cast<const char *>(field->data->record.data() + f.offset),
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
  return Number_Parse(field->data->record.data() + f.offset, f.length);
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
  unsigned char *p = field->data->record.data() + f.offset;
  if (IsNumeric(f.type)) {
    Number_Format(value, f.length, f.decimals, p);
    return;
  }
  char text[32];
  std::snprintf(text, sizeof text, "%ld", value);
  StoreText(field, text);
}

void f4assignInt(FIELD4 *field, int value) {
  f4assignLong(field, static_cast<long>(value));
}
