// The table handles of the nine sections, one beside each section row.
#include "sections/section_state.h"

namespace {
SectionState g_states[SECTION_COUNT];
}  // namespace

SectionState *Section_State(SectionCode code) {
  const SectionInfo *info = Section_Info(code);
  if (info == nullptr) return nullptr;
  return &g_states[info - SECTIONS];
}

bool Section_IsOpen(SectionCode code) {
  const SectionState *state = Section_State(code);
  return state != nullptr && state->table != nullptr;
}

FIELD4 *Section_Field(SectionCode code, int position) {
  const SectionState *state = Section_State(code);
  if (state == nullptr || state->table == nullptr) return nullptr;
  if (position < 0 || position >= state->fieldCount) return nullptr;
  return state->fields[position];
}

void Section_ForgetTables() {
  // Replaces the whole state, so fieldCount drops to 0 along with the handles.
  for (SectionState &state : g_states) state = SectionState{};
}
