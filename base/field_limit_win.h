// Nothing is cut in silence: when an edit control cuts a typed or pasted
// text at its limit (EN_MAXTEXT), the person is told at once, in a tip
// next to the field and in the status bar. The field keeps what it shows,
// which is what is stored.
#ifndef QUORVANE_BASE_FIELD_LIMIT_WIN_H
#define QUORVANE_BASE_FIELD_LIMIT_WIN_H

#include <windows.h>

#include <string>

// How long the tip stands (it goes sooner when another one comes).
enum { FIELD_NOTICE_MS = 8000 };

// The notice for a field that holds at most limit characters.
std::string FieldLimit_Text(int limit);
// Tells that field (an edit control) cut a text at its limit.
void FieldLimit_Tell(HWND field);
// The tip window while a notice stands; null otherwise.
HWND FieldLimit_Tip();
// Takes the notice away (the tip hidden, the status bar's resting text
// back).
void FieldLimit_Dismiss();

#endif
