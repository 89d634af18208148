// The CSV layouts import knows, recognised from a file's header row: the
// program's own export, KeePassXC, KeePass 1.x, Bitwarden, Chrome and
// Firefox. Each peer writes its header in English whatever the language of
// its interface, so the names are compared as they stand (letter case and
// blanks around them aside).
#ifndef QUORVANE_SECTIONS_CSV_LAYOUTS_H
#define QUORVANE_SECTIONS_CSV_LAYOUTS_H

#include "base/app_state.h"
#include "sections/csv_columns.h"
#include "sections/csv_reader.h"

#include <string>
#include <vector>

enum CsvLayoutKind {
  CSV_LAYOUT_OWN,
  CSV_LAYOUT_KEEPASSXC,
  CSV_LAYOUT_KEEPASS1,
  CSV_LAYOUT_BITWARDEN,
  CSV_LAYOUT_CHROME,
  CSV_LAYOUT_FIREFOX
};

// One column of a recognised file.
struct CsvColumn {
  CsvRole role;
  std::string label;  // the header's text, blanks around it cut
  // CSV_ROLE_OWN: the section and field the column holds.
  SectionCode section = SECTION_NONE;
  const char *field = nullptr;
};

struct CsvLayout {
  CsvLayoutKind kind;
  const char *name;  // "KeePassXC", "Bitwarden", ...
  CsvQuoting quoting;
  std::vector<CsvColumn> columns;  // one per value of the header
};

// Recognises the layout from the header row (read with doubled quotes; no
// header of these holds a backslash). A layout is recognised when every
// column its writer always puts there is present, in any order; columns it
// does not know have no role. A role taken by an earlier column leaves a
// later one of the same name without it. False when no layout fits.
bool Csv_RecognizeLayout(const std::vector<std::string> &header,
                         CsvLayout *layout);

#endif
