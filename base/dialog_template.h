// A dialog template resource (DIALOG or DIALOGEX) as bytes: its header
// (its style, its size in dialog units and its font, which together give
// the size the dialog gets without making it) and the place of each of its
// controls, which lay the dialog out again at another DPI.
#ifndef QUORVANE_BASE_DIALOG_TEMPLATE_H
#define QUORVANE_BASE_DIALOG_TEMPLATE_H

#include <cstddef>
#include <string>
#include <vector>

struct DialogTemplateHeader {
  unsigned long style = 0;
  long cx = 0, cy = 0;   // dialog units
  bool hasFont = false;  // DS_SETFONT: the fields below are the template's
  int pointSize = 0;
  int weight = 0;  // 0 (FW_DONTCARE) in a DIALOG template
  bool italic = false;
  std::u16string face;
};

// One control of the template, in the template's order.
struct DialogTemplateItem {
  unsigned long id = 0;               // 0xFFFF for -1 in a DIALOG template
  long x = 0, y = 0, cx = 0, cy = 0;  // dialog units
};

// Reads the header of the template in the size bytes at bytes; false (and
// *header untouched) when they end before the header does. Nothing is
// read outside them.
bool Dialog_ReadTemplateHeader(const unsigned char *bytes, size_t size,
                               DialogTemplateHeader *header);
// Reads the places of the template's controls (as many as its header
// counts); false (and *items untouched) when the bytes end before the last
// control does.
bool Dialog_ReadTemplateItems(const unsigned char *bytes, size_t size,
                              std::vector<DialogTemplateItem> *items);

#endif
