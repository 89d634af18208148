// The keyword list and the record commands of the active section: fill,
// seek, the choice of a keyword, Add Record with its "Keyword / Title"
// dialog, Delete Record and Compact Section. Each takes the section's live
// object; the forms that take a SectionCode do nothing for a code that
// names no section.
#ifndef QUORVANE_SECTIONS_RECORDS_WIN_H
#define QUORVANE_SECTIONS_RECORDS_WIN_H

#include "base/app_state.h"
#include "sections/live_section_win.h"

#include <windows.h>

// The keyword accepted by KeywordDialog: at most 49 characters.
enum { NEW_KEYWORD_SIZE = 50 };
extern char NewKeyword[NEW_KEYWORD_SIZE];

// Rebuilds KeywordList from the section's table, in tag order; leaves the
// first record current and the first entry selected. An index found
// damaged is rebuilt on the way (Section_Keywords). For a code that names
// no section the list is emptied.
void KeywordList_Fill(LiveSection &section);
void KeywordList_Fill(SectionCode code);
// Empties the list (an account locked).
void KeywordList_Clear();
// Selects again the entry of the record the page shows (after a choice in
// the list that could not be followed).
void KeywordList_SelectShown();
// Shows record (a record number) of the section's open table with its own
// entry of the keyword list selected, also among equal keywords. False
// when the table has no such record that the list shows.
bool KeywordList_ShowRecord(LiveSection &section, long record);
// A keyword chosen in the list (and every accelerator's command after it
// ran): the page is stored, then the record whose keyword the list has
// selected is shown. When the page cannot be stored the person has been
// told, the record stays shown with the typing and the list selects its
// entry again.
void KeywordList_Choose(LiveSection &section);
// d4top on the section's table; a damaged index is rebuilt and the list
// filled again.
void Section_Top(LiveSection &section);
void Section_Top(SectionCode code);
// Makes the first record whose keyword starts with text current and shows
// it on the page; a damaged index is rebuilt, the list filled again and the
// seek repeated.
void Record_Seek(LiveSection &section, const char *text);
void Record_Seek(SectionCode code, const char *text);
// Runs KeywordDialog; true when a keyword was accepted (it is then in the
// list and selected).
bool Keyword_Ask();
// The dialog procedure of the "Keyword / Title" dialog (template 133).
INT_PTR CALLBACK KeywordDialog(HWND dialog, UINT message, WPARAM wParam,
                               LPARAM lParam);
// Asks for a keyword and appends a blank record carrying it; the page
// becomes writable.
void Record_Add(LiveSection &section);
void Record_Add(SectionCode code);
// Asks, then marks the current record deleted and moves to the first.
void Record_Delete(LiveSection &section);
void Record_Delete(SectionCode code);
// Packs the section's table and compresses its memo file; the record shown
// before stays current.
void Section_Compact(LiveSection &section);
void Section_Compact(SectionCode code);

#endif
