// Storing the page before the program moves away from its record, and
// telling the person when that failed.
#ifndef QUORVANE_SECTIONS_PAGE_STORE_WIN_H
#define QUORVANE_SECTIONS_PAGE_STORE_WIN_H

#include "base/app_state.h"
#include "sections/live_section_win.h"

// Page_Save of the section; when the record could not be written the
// person is told ("Changes Not Saved") and false is returned: the move that
// was to follow must not happen.
bool Page_Store(LiveSection &section);
// Page_Save of the section without telling: 0 when the page was stored,
// else the engine's result of the failed write (for a caller whose one
// message says it together with what follows).
int Page_TryStore(LiveSection &section);
// The same as Page_Store for a section named by its code; true with none.
bool Page_Store(SectionCode code);
// Tells the person that the changes on the section's page were not stored
// because of result (a negative engine result of the save or of a flush
// after it).
void Page_ReportNotSaved(const LiveSection &section, int result);

#endif
