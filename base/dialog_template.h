// The header of a dialog template resource (DIALOG or DIALOGEX) as bytes:
// its style, its size in dialog units and its font, which together give
// the size the dialog gets without making it.
#ifndef QUORVANE_BASE_DIALOG_TEMPLATE_H
#define QUORVANE_BASE_DIALOG_TEMPLATE_H

#include <cstddef>
#include <string>

struct DialogTemplateHeader {
  unsigned long style = 0;
  long cx = 0, cy = 0;   // dialog units
  bool hasFont = false;  // DS_SETFONT: the fields below are the template's
  int pointSize = 0;
  int weight = 0;  // 0 (FW_DONTCARE) in a DIALOG template
  bool italic = false;
  std::u16string face;
};

// Reads the header of the template in the size bytes at bytes; false (and
// *header untouched) when they end before the header does. Nothing is
// read outside them.
bool Dialog_ReadTemplateHeader(const unsigned char *bytes, size_t size,
                               DialogTemplateHeader *header);

#endif
