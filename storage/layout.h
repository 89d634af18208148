// The engine's internal description of a table's record layout, shared by
// the table module and the index and expression modules, so that the index
// code needs nothing of the table's other internals.
#ifndef QUORVANE_STORAGE_LAYOUT_H
#define QUORVANE_STORAGE_LAYOUT_H

#include <string>
#include <vector>

struct FieldLayout {
  std::string name;   // upper case, at most 10 characters
  char type;          // 'C', 'N', 'F', 'D', 'L', 'M', ...
  unsigned offset;    // offset in the record; the deletion byte is at 0
  unsigned length;    // bytes in the record
  unsigned decimals;  // decimal places (0 for C fields, whose high length
                      // byte is folded into length)
};

struct RecordLayout {
  std::vector<FieldLayout> fields;
  unsigned recordLength = 0;  // deletion byte included
};

#endif
