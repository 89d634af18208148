// Section activation and deactivation (being written: empty bodies for
// now).
#include "sections/section_switch_win.h"

void Section_Activate(SectionCode code) { CurrentSection = code; }
void Section_Deactivate(SectionCode) {}
