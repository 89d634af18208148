// The program's own copies to the clipboard: marked so that Windows keeps
// them out of clipboard history and cloud sync, counted down in the status
// bar, and cleared after the person's delay, at Exit, at lock and when the
// account closes, in each case only while the clipboard still holds what
// the program put there.
#ifndef QUORVANE_BASE_CLIPBOARD_WIN_H
#define QUORVANE_BASE_CLIPBOARD_WIN_H

#include <string>

// Puts text on the clipboard as the only CF_TEXT, with the three formats
// that keep it out of history and the cloud; starts the countdown of
// seconds (none for 0: the copy then goes at lock, account close and
// Exit). An empty text changes nothing. False when the clipboard could not
// be opened or written.
bool Clipboard_CopySecret(const std::string &text, int seconds);
// Where the seconds of a copy come from: the open account's setting (the
// keeper puts its own source in place at start-up).
void Clipboard_SetDelaySource(int (*seconds)());
// The seconds the source gives now; 0 without one.
int Clipboard_DelaySeconds();
// Empties the clipboard if it still holds the program's copy; the
// countdown stops either way.
void Clipboard_ClearIfOurs();
// One tick of the countdown (the clipboard timer's WM_TIMER).
void Clipboard_OnTick();
// Whether the clipboard holds the program's last copy.
bool Clipboard_HoldsOurs();
// The status text of a countdown with seconds left.
std::string Clipboard_CountdownText(int seconds);

#endif
