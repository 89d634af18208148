// The record pages: copying the current record of a section's table into
// its page and back, masking passwords, read-only and writable pages.
#ifndef QUORVANE_SECTIONS_PAGES_WIN_H
#define QUORVANE_SECTIONS_PAGES_WIN_H

#include "app/app_state.h"

// Copies the current record of the section's table into its page.
void Page_ReadRecord(SectionCode code);
// Page_ReadRecord when the table holds any record; otherwise nothing.
void Page_Load(SectionCode code);
// Copies the page into the current record (only the fields whose text the
// person changed since the page was loaded), then makes the page read-only.
void Page_Save(SectionCode code);
// Makes every edit control of the page writable (true) or read-only.
void Page_SetEditable(SectionCode code, bool editable);
// Empties every control of the page (no table is read or changed).
void Page_Clear(SectionCode code);

#endif
