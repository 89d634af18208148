// Edit, Find: a text searched in every section of the open account; a
// chosen result is shown in its section with its own keyword list entry.
#ifndef QUORVANE_APP_FIND_WIN_H
#define QUORVANE_APP_FIND_WIN_H

#include "sections/record_search.h"

#include <windows.h>

#include <string>
#include <vector>

// Runs the Find dialog (template IDD_FIND) and shows the chosen record.
void Find_Run();
// Searches every section of the open account for text: the active one
// through its own handle after its page was stored, the others opened one
// at a time and closed again. Nothing is written. A record that could not
// be read gives no hit; *unreadable, when given, receives how many there
// were.
std::vector<SearchHit> Find_Search(const std::string &text,
                                   long *unreadable = nullptr);
// The line after the results that says how many records could not be read
// ("1 record could not be read."); empty for none.
std::string Find_UnreadLine(long unreadable);
// Saves the page, switches to the hit's section and shows its record. False
// when the page could not be stored or the section not be opened.
bool Find_Show(const SearchHit &hit);
// A result as the list shows it, as the program speaks: the section as the
// Navigation menu names it, the keyword, and the field's label as its page
// shows it with the text around the match ("Credit Cards: Visa (Bank: Acme
// Savings)"; a keyword that held the text: "(Keyword)").
std::string Find_ResultText(const SearchHit &hit);
// The lines of the results, in order: each Find_ResultText, and lines that
// would read alike end with their place among them (", 2 of 2").
std::vector<std::string> Find_ResultLines(const std::vector<SearchHit> &hits);
// A section's name as its Navigation menu item reads ("Credit Cards").
std::string Find_SectionName(SectionCode code);
// A field's label as the section's page shows it ("User ID"); "Keyword"
// for the keyword.
std::string Find_FieldLabel(SectionCode code, const std::string &field);

INT_PTR CALLBACK FindDialog(HWND dialog, UINT message, WPARAM wParam,
                            LPARAM lParam);

#endif
