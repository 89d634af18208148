// The record pages (being written: empty bodies for now).
#include "sections/pages_win.h"

void Page_ReadRecord(SectionCode) {}
void Page_Load(SectionCode) {}
void Page_Save(SectionCode) {}
void Page_SetEditable(SectionCode, bool) {}
