// An account's section tables. (Placeholder bodies until the table engine
// lands.)
#include "sections/section_tables.h"

#include "sections/section_state.h"

void Section_CreateTables(AccountId) {}
bool Account_OpenFile(SectionCode, AccountId) { return false; }
void Section_CloseTable(SectionCode code) {
  SectionState *state = Section_State(code);
  if (state != nullptr) *state = SectionState{};
}
