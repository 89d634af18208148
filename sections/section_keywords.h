// The keywords of an open section's table for the keyword list, and the
// repair of a section's index found damaged while the section is in use.
#ifndef QUORVANE_SECTIONS_SECTION_KEYWORDS_H
#define QUORVANE_SECTIONS_SECTION_KEYWORDS_H

#include "base/app_state.h"

#include <string>
#include <vector>

// Rebuilds the index of the section's open table from its records (with
// the catalogue's tags) and selects KEYWORD_TAG again, then tells the
// person: "The index of the <title> section was damaged and has been
// rebuilt." When it cannot be rebuilt the person is told that instead and
// false is returned (the table then has no tag selected).
bool Section_RepairIndex(SectionCode code);

// The KEYWORD texts (full width) of the section's open table in
// KEYWORD_TAG order; the first record is current afterwards. A walk never
// visits more entries than the table has records. When the walk finds the
// index damaged, it is repaired (Section_RepairIndex) and walked once more.
// Empty for a section whose table is not open.
std::vector<std::string> Section_Keywords(SectionCode code);

#endif
