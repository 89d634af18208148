// The status bar's first part: what the program says now. Its resting text
// is "Ready", or "Locked" while the open account is locked; a notice (the
// clipboard's countdown, a text that a field's limit cut) stands there
// until it is done and the resting text comes back.
#ifndef QUORVANE_BASE_STATUS_BAR_WIN_H
#define QUORVANE_BASE_STATUS_BAR_WIN_H

#include <string>

#define STATUS_READY "Ready"
#define STATUS_LOCKED "Locked"

// Shows text (a notice) now.
void Status_Show(const std::string &text);
// Shows the resting text of the session's state.
void Status_ShowResting();
// What the status bar shows now.
std::string Status_Text();

#endif
