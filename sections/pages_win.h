// The record pages: copying the current record of a section's table into
// its page and back, masking passwords, read-only and writable pages. Each
// operation takes the section's live object; the forms that take a
// SectionCode do nothing for a code that names no section.
#ifndef QUORVANE_SECTIONS_PAGES_WIN_H
#define QUORVANE_SECTIONS_PAGES_WIN_H

#include "base/app_state.h"
#include "sections/live_section_win.h"

// Copies the current record of the section's table into its page.
void Page_ReadRecord(LiveSection &section);
// Page_ReadRecord when the table holds any record; otherwise nothing.
void Page_Load(LiveSection &section);
// Copies the page into the current record (only the fields whose text the
// person changed since the page was loaded) and writes the record
// (d4flush); then the page is read-only. Returns the engine's result: when
// the write failed (negative, other than e4index) the page keeps the typing
// and stays writable, the record keeps what the file holds, and the next
// save assigns the changes again (a new record the failed write dropped is
// appended again); section.unsavedKeyword names the record. e4index: the
// record is stored, its index is not. Nothing written, 0, for a section
// whose table is not open.
int Page_Save(LiveSection &section);
// Makes every edit control of the page writable (true) or read-only.
void Page_SetEditable(LiveSection &section, bool editable);
// Empties every control of the page (no table is read or changed).
void Page_Clear(LiveSection &section);

void Page_ReadRecord(SectionCode code);
void Page_Load(SectionCode code);
int Page_Save(SectionCode code);
void Page_SetEditable(SectionCode code, bool editable);
// The keyword of the record whose changes the last save of the page could
// not store; empty after a load or a save that stored them.
const std::string &Page_UnsavedKeyword(SectionCode code);

#endif
