// One live object per section, beside its catalogue row: everything the
// front end holds of a section while the program runs. The page and
// record functions take it; a SectionCode becomes one once, through
// Live_Section, at the edge of the front end.
//
// What it holds, and who changes it:
//  - tables: the section's table and field handles (the portable
//    SectionState), opened by Account_OpenFile and closed by
//    Section_CloseTable; null table while the section is not active.
//  - page: the page window, made once at start-up (Page_Create) and kept
//    for the whole run; null before.
//  - layout: the page's bindings, derived once from the row.
//  - shown: per binding, what the page showed after its last load or save;
//    a save assigns only the fields whose control shows something else.
//  - editKnownFor, editable: the read-only state Page_SetEditable last gave
//    every control of the page, and the page it gave it to (null: not
//    known). Nothing else changes a control's read-only state.
//  - unsavedKeyword, appendLost: a change the last save could not store:
//    the record's keyword, and whether it was a new record that the failed
//    write dropped (the next save appends it again).
//  - unreadRecord, unreadKeyword: the record the page is on could not be
//    read (its number, and its keyword as the list shows it); 0 while the
//    page shows a record that was read. Such a page is empty and stays
//    read-only, and no save assigns anything to the record.
#ifndef QUORVANE_SECTIONS_LIVE_SECTION_WIN_H
#define QUORVANE_SECTIONS_LIVE_SECTION_WIN_H

#include "base/app_state.h"
#include "sections/page_bindings.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"

#include <windows.h>

#include <string>
#include <vector>

struct LiveSection {
  const SectionInfo *row;
  const PageLayout *layout;
  SectionState *tables;
  HWND page;
  std::vector<std::string> shown;
  HWND editKnownFor;
  bool editable;
  std::string unsavedKeyword;
  bool appendLost;
  long unreadRecord;
  std::string unreadKeyword;
};

// The live section of code; null for a code that names no section.
LiveSection *Live_Section(SectionCode code);
// The live section of the row at index (0 to SECTION_COUNT - 1, in the
// order of SECTIONS); null outside.
LiveSection *Live_AtRow(int index);
// The open table of the section; null while it is not open.
inline DATA4 *Live_Table(const LiveSection &section) {
  return section.tables->table;
}

#endif
