// The nine sections, one row each: the only place that says a section's
// code, table stem and layout, Navigation menu command, page template and
// the page's controls, toolbar image and tip. The menus, toolbar, tips,
// page bindings and table creation are all derived from these rows.
#ifndef QUORVANE_SECTIONS_SECTION_CATALOG_H
#define QUORVANE_SECTIONS_SECTION_CATALOG_H

#include "base/app_state.h"
#include "storage/engine.h"

enum { SECTION_COUNT = 9 };
enum { SECTION_FIELDS_MAX = 11 };  // the most fields a section table has
enum { MEMO_LISTED_WIDTH = 5120 };

// The codes, each the command id of the section's toolbar button. They are
// consecutive, SECTION_WWW to SECTION_PHONE, in the toolbar's order.
enum {
  SECTION_WWW = 'V',
  SECTION_MAIL = 'W',
  SECTION_CC = 'X',
  SECTION_CDKEY = 'Y',
  SECTION_SN = 'Z',
  SECTION_BANK = '[',
  SECTION_COMBO = '\\',
  SECTION_NOTES = ']',
  SECTION_PHONE = '^'
};

// Where a page shows a field: the edit control and the field's name. The
// buffer width, the memo and the scrambled marks follow from the field.
struct PageControl {
  int controlId;
  const char *field;
};

struct SectionInfo {
  SectionCode code;
  const char *stem;          // table stem: www, mail, ...
  const char *title;         // for messages: "WWW logins", "credit cards", ...
  const char *menuName;      // as its Navigation menu item reads: "WWW", ...
  int navCommand;            // Navigation menu command id
  int pageTemplate;          // dialog template of the page
  int toolbarImage;          // the button's image in the toolbar bitmap
  const char *tip;           // the button's tooltip
  const FIELD4INFO *fields;  // layout, ends with an unnamed entry
  int fieldCount;
  const TAG4INFO *tags;  // KEYWORD_TAG, ends with an unnamed entry
  // The page's controls in the order a load and a save visit them; the
  // first gets the focus after a load.
  const PageControl *controls;
  int controlCount;
  // The fields that Copy User Name and Copy Password copy; null where the
  // section has none.
  const char *userField;
  const char *passwordField;
};

// The name and key of every section table's one tag.
#define SECTION_TAG_NAME "KEYWORD_TAG"
// Every layout starts with the KEYWORD field.
enum { SECTION_KEYWORD_POSITION = 0 };

// The nine rows in the order an account's tables and the pages are
// created: www, cdkey, mail, cc, sn, bank, combo, notes, phone.
extern const SectionInfo SECTIONS[SECTION_COUNT];

// The row of code; null for a code that names no section.
const SectionInfo *Section_Info(SectionCode code);
// The section whose Navigation menu command is command; -1 when none.
SectionCode Section_FromNavCommand(int command);
// The layout entry of a field of the section; null when it has none.
const FIELD4INFO *Section_LayoutField(const SectionInfo &info,
                                      const char *name);
// Whether a field is stored scrambled: the PASSWORD fields are.
bool Section_FieldScrambled(const FIELD4INFO &field);

#endif
