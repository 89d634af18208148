// Storing the page before a move, with the message when it failed.
#include "sections/page_store_win.h"

#include "base/ui_seam.h"
#include "sections/pages_win.h"
#include "sections/save_failure.h"
#include "storage/engine.h"

// Saves a section's page and turns the result into a yes or no for the move that follows.
// Page_TryStore maps any result from 0 up, and e4index, to 0; Page_Store reports whatever is left
// and returns false.
int Page_TryStore(LiveSection &section) {
  const int rc = Page_Save(section);
  return rc >= 0 || rc == e4index ? 0 : rc;
}

bool Page_Store(LiveSection &section) {
  const int rc = Page_TryStore(section);
  if (rc == 0) return true;
  Page_ReportNotSaved(section, rc);
  return false;
}

bool Page_Store(SectionCode code) {
  LiveSection *section = Live_Section(code);
  // With no section there is nothing to store, so the move may go on.
  return section == nullptr || Page_Store(*section);
}

void Page_ReportNotSaved(const LiveSection &section, int result) {
  // Needs the keyword that the failed save left in the section, so call it before another save.
  const std::string text = Save_FailedText(section.unsavedKeyword, result);
  Ui_MessageBox(text.c_str(), SAVE_FAILED_CAPTION, UI_MB_OK | UI_MB_ICONERROR);
}
