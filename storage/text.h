// The right trim applied to every text read from a field or a control,
// shared by every subsystem.
#ifndef QUORVANE_STORAGE_TEXT_H
#define QUORVANE_STORAGE_TEXT_H

// Cuts trailing blanks (0x20 only) in place. Null does nothing.
void Text_TrimRight(char *text);

#endif
