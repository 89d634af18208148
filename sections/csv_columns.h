// The columns of the program's own CSV export, which import knows again.
// KeePassXC's ten columns come first: the section's title as the group, the
// keyword as the title, and the section's user, password, URL and notes
// fields in the columns of those names. Then one column for every other
// field of every section, named by the section's title and the field's
// label on its page ("e-mail accounts: Primary DNS"); those fields are
// also written into the notes as "Label: value" lines, so that a keeper
// that knows only KeePassXC's columns keeps them.
#ifndef QUORVANE_SECTIONS_CSV_COLUMNS_H
#define QUORVANE_SECTIONS_CSV_COLUMNS_H

#include "base/app_state.h"
#include "sections/section_catalog.h"

#include <string>
#include <vector>

// What a column holds, in every layout import knows.
enum CsvRole {
  CSV_ROLE_NONE,      // nothing of its own: a "Label: value" line in notes
  CSV_ROLE_GROUP,     // a group or folder; it may name a section
  CSV_ROLE_TITLE,     // the keyword
  CSV_ROLE_USER,      // the user name (the section's user field)
  CSV_ROLE_PASSWORD,  // the password (the section's password field)
  CSV_ROLE_URL,       // the web address
  CSV_ROLE_NOTES,     // the notes
  CSV_ROLE_TYPE,      // Bitwarden's item type: login or note
  CSV_ROLE_FIELDS,    // Bitwarden's custom fields, "name: value" lines
  CSV_ROLE_OWN        // one of the program's own columns (a field of its)
};

enum { KEEPASSXC_COLUMN_COUNT = 10 };
// KeePassXC's header: Group,Title,Username,Password,URL,Notes,TOTP,Icon,
// Last Modified,Created.
extern const char *const KEEPASSXC_COLUMNS[KEEPASSXC_COLUMN_COUNT];
// The role of each of them (TOTP and the rest have none).
extern const CsvRole KEEPASSXC_ROLES[KEEPASSXC_COLUMN_COUNT];

// The field of the section that takes a role's value: KEYWORD for the
// title, the user and password fields that Copy User Name and Copy
// Password copy, URL and NOTES where the section has them; null when it
// has none (the value then goes into the notes as a line).
const char *Csv_RoleField(const SectionInfo &info, CsvRole role);

// A field of a section with its label as its page shows it.
struct OwnColumn {
  SectionCode section;
  const char *field;
  const char *label;
};

// The label of a field of a section, as its page shows it; the field's name
// for one the program does not know.
const char *Csv_FieldLabel(SectionCode section, const char *field);

// The fields no role takes, in the order of SECTIONS and of each layout.
const std::vector<OwnColumn> &Csv_OwnColumns();

// The column's header: the section's title, ": ", the label.
std::string Csv_OwnColumnName(const OwnColumn &column);

// The line a value without a field of its own makes in the notes.
std::string Csv_NoteLine(const std::string &label, const std::string &value);

// The line break of notes (the edit controls' own).
#define CSV_NOTES_LINE_BREAK "\r\n"

#endif
