// The bindings of the section pages, derived from the section rows: which
// edit control of a page shows which field of the section's table, how
// many characters it takes, and whether the field is a scrambled password
// or a memo. Also the text logic of loading and saving a field, which needs
// no window.
#ifndef QUORVANE_SECTIONS_PAGE_BINDINGS_H
#define QUORVANE_SECTIONS_PAGE_BINDINGS_H

#include "base/app_state.h"
#include "sections/section_catalog.h"

#include <string>

// Size of the buffer a memo text passes through: at most 5119 characters.
enum { MEMO_BUFFER_SIZE = 5120 };

struct PageBinding {
  int controlId;      // the edit control on the page
  const char *field;  // the field of the section's table
  unsigned width;     // the buffer size: the field's width, 5120 for a memo
  unsigned limit;     // characters the control takes: width - 1
  bool scrambled;     // a PASSWORD field, stored scrambled and masked
  bool memo;          // a memo field (NOTES)
};

struct PageLayout {
  SectionCode code;
  int templateId;  // the page's dialog template
  const PageBinding *bindings;
  int count;
  int focusControl;  // the control that gets the focus after a load
};

// The layout of a section's page; null for a code that names no section.
const PageLayout *Page_Layout(SectionCode code);

// One page a section; they are created in the order of SECTIONS.
enum { PAGE_COUNT = SECTION_COUNT };

// What a load shows for a field's stored text: at most limit characters of
// it, trailing blanks cut, unscrambled with accountId for a password.
std::string Page_ShownText(const PageBinding &binding, const char *stored,
                           int accountId);

// What a save does with one field.
enum PageSaveAction {
  PAGE_SAVE_KEEP,    // the control shows what was loaded: leave the field
  PAGE_SAVE_ASSIGN,  // assign *toStore to the field
  PAGE_SAVE_REFUSE   // a password whose stored form would not read back
};

// Decides the save of one field from the text the page loaded and the
// control's text (already at most limit characters). For ASSIGN, *toStore
// receives the text to assign: trailing blanks cut, scrambled with
// accountId for a password.
PageSaveAction Page_DecideSave(const PageBinding &binding,
                               const std::string &loaded,
                               const std::string &controlText, int accountId,
                               std::string *toStore);

#endif
