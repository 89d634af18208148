// The keyword list and the record commands (being written: empty bodies for
// now).
#include "sections/records_win.h"

char NewKeyword[NEW_KEYWORD_SIZE];

void KeywordList_Fill(SectionCode) {}
void Section_Top(SectionCode) {}
void Record_Seek(SectionCode, const char *) {}
bool Keyword_Ask() { return false; }
INT_PTR CALLBACK KeywordDialog(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
void Record_Add(SectionCode) {}
void Record_Delete(SectionCode) {}
void Section_Compact(SectionCode) {}
