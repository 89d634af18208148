// The record a row of a recognised CSV file becomes: its section, and a text
// for each field of the section, still in UTF-8 and at full length.
//
// The section: WWW, or Notes for a Bitwarden note; a group or folder whose
// name is a section's title (as the program's export writes them; the last
// part of a path such as "Root/credit cards" counts) takes the row there.
// The keyword is the title or name (as it stands), else the host of the
// URL, else "Untitled_" and the row's line. Every value with no field of its
// own in that section (an unknown column, a group that names no section, a
// password where the section keeps none) is kept as a "Label: value" line
// after the notes, in the order of the columns; Bitwarden's custom fields
// are such lines already. A file of the program's own lists its extra
// fields in the notes too: those lines are taken off again, so that they
// are not there twice. Line breaks in the notes become CRLF.
#ifndef QUORVANE_SECTIONS_IMPORT_MAPPING_H
#define QUORVANE_SECTIONS_IMPORT_MAPPING_H

#include "base/app_state.h"
#include "sections/csv_layouts.h"
#include "sections/csv_reader.h"

#include <string>
#include <vector>

struct MappedRecord {
  SectionCode section = SECTION_NONE;
  size_t line = 0;
  std::vector<std::string> values;  // one per field of the section's layout
};

// Maps one data row. False, with *problem saying why, for a row whose
// number of values is not the header's.
bool Import_MapRow(const CsvLayout &layout, const CsvRow &row,
                   MappedRecord *record, std::string *problem);

// The host of a web address: after "scheme://", before the path, a port or
// a "user@" left out; "" when there is none.
std::string Import_UrlHost(const std::string &url);

#endif
