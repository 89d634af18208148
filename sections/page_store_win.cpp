// Storing the page before a move, with the message when it failed.
#include "sections/page_store_win.h"

#include "base/ui_seam.h"
#include "sections/pages_win.h"
#include "sections/save_failure.h"
#include "storage/engine.h"

bool Page_Store(SectionCode code) {
  if (code == SECTION_NONE) return true;
  const int rc = Page_Save(code);
  if (rc >= 0 || rc == e4index) return true;
  Page_ReportNotSaved(code, rc);
  return false;
}

void Page_ReportNotSaved(SectionCode code, int result) {
  const std::string text = Save_FailedText(Page_UnsavedKeyword(code), result);
  Ui_MessageBox(text.c_str(), SAVE_FAILED_CAPTION, UI_MB_OK | UI_MB_ICONERROR);
}
