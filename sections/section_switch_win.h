// Making a section the active one and inactive again: its table, its page,
// the keyword list and the Navigation menu's check mark.
#ifndef QUORVANE_SECTIONS_SECTION_SWITCH_WIN_H
#define QUORVANE_SECTIONS_SECTION_SWITCH_WIN_H

#include "base/app_state.h"

void Section_Activate(SectionCode code);
void Section_Deactivate(SectionCode code);

#endif
