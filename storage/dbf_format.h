// The bytes of a table file (.dbf), as this engine writes them:
//
//    0  1  version: DBF_VERSION_PLAIN, or DBF_VERSION_MEMO with a memo file
//          (the other versions of DBF_KnownVersion are read as well)
//    1  3  date of the last change: year mod 100, month, day
//    4  4  record count (LE)
//    8  2  header length (LE): 32, 32 per field, 1 for the terminator
//   10  2  record length (LE), the deletion mark included
//   28  1  flags: DBF_FLAG_INDEX when a structural index (.cdx) belongs
//   32     the field descriptors, 32 bytes each, then DBF_FIELDS_END
//
// A descriptor: the name (at most 10 characters, zero padded to 11), the
// type, the field's offset in the record (LE), its length and its decimal
// places; a character field keeps the high byte of its length where the
// decimals would be. The records follow the header, each starting with its
// deletion mark, and DBF_FILE_END closes the file.
#ifndef QUORVANE_STORAGE_DBF_FORMAT_H
#define QUORVANE_STORAGE_DBF_FORMAT_H

enum {
  DBF_VERSION = 0,
  DBF_DATE = 1,
  DBF_COUNT = 4,
  DBF_HEADER_LENGTH = 8,
  DBF_RECORD_LENGTH = 10,
  DBF_FLAGS = 28,
  DBF_FIXED_SIZE = 32,  // the header before the descriptors
  DBF_DESCRIPTOR_SIZE = 32
};

// The bytes of a field descriptor.
enum {
  DBF_FIELD_NAME = 0,
  DBF_FIELD_NAME_SIZE = 11,
  DBF_FIELD_TYPE = 11,
  DBF_FIELD_OFFSET = 12,
  DBF_FIELD_LENGTH = 16,
  DBF_FIELD_DECIMALS = 17
};

enum {
  DBF_VERSION_PLAIN = 0x03,
  DBF_VERSION_MEMO = 0xF5,
  DBF_FLAG_INDEX = 0x01,
  DBF_FIELDS_END = 0x0D,
  DBF_FILE_END = 0x1A,
  DBF_LIVE = ' ',    // the deletion mark of a live record
  DBF_DELETED = '*'  // and of a deleted one
};

#endif
