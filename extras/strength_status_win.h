// The strength of the password being typed, in the status bar: while the
// password field of a page (WWW, e-mail, bank) has the focus, the status
// bar reads "Password strength: Poor (31 bits): a dictionary word and a
// year", rated again at every change; when the focus leaves the field, the
// status bar shows again what it showed before, unless something else
// (the clipboard's countdown) has written over the line meanwhile.
//
// The field's text is rated and wiped; nothing of it is kept. A record
// load sets the field without the focus in it and rates nothing.
#ifndef QUORVANE_EXTRAS_STRENGTH_STATUS_WIN_H
#define QUORVANE_EXTRAS_STRENGTH_STATUS_WIN_H

#include <windows.h>

#include <string>

// Watches the password field of every page that has one (once, after the
// pages were made).
void StrengthStatus_Attach();
// The field has the focus or its text changed: the status bar rates it.
void StrengthStatus_Show(HWND field);
// The field lost the focus: the status bar's text before it, again.
void StrengthStatus_Leave();
// The line the status bar shows for the text (the text is only read).
std::string StrengthStatus_Line(const char *password);

#endif
