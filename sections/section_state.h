// The table side of each section's run-time state: the open table's handle
// and its field handles in layout order. (The rest, the page window among
// it, is the front end's live section, sections/live_section_win.h.)
#ifndef QUORVANE_SECTIONS_SECTION_STATE_H
#define QUORVANE_SECTIONS_SECTION_STATE_H

#include "base/app_state.h"
#include "sections/section_catalog.h"
#include "storage/engine.h"

struct SectionState {
  DATA4 *table;  // null while the section's table is not open
  FIELD4 *fields[SECTION_FIELDS_MAX];  // layout order; valid while open
  int fieldCount;
};

// The state of code; null for a code that names no section.
SectionState *Section_State(SectionCode code);
// Whether the section's table is open. A section whose table is not open is
// never loaded, saved, listed or changed.
bool Section_IsOpen(SectionCode code);
// The field handle at a layout position of an open section; null otherwise.
FIELD4 *Section_Field(SectionCode code, int position);
// Forgets every handle without closing (after the engine closed all tables).
void Section_ForgetTables();

#endif
