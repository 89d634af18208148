// The answerer of the Windows test programs: modal dialogs and message
// boxes answered from the GUI thread by a scripted answerer that runs on a
// thread timer inside their own message loops; and a fresh program
// directory per test.
#ifndef QUORVANE_TESTS_DIALOG_ANSWERER_WIN_H
#define QUORVANE_TESTS_DIALOG_ANSWERER_WIN_H

#include <windows.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// What to do with the next dialog or message box whose caption is caption:
// set texts, set check boxes, run before(), then click button (a control
// id: IDOK, IDCANCEL, IDYES, IDNO or any push button; 0 clicks nothing).
struct DialogAction {
  std::string caption;
  std::vector<std::pair<int, std::string>> texts;
  std::vector<std::pair<int, bool>> checks;
  std::function<void(HWND)> before;
  int button = IDOK;
};

// A dialog or message box the answerer met, in order. text is a message
// box's text (its static control 0xFFFF), empty for other dialogs (a
// window with controls other than statics and the standard buttons).
struct SeenDialog {
  std::string caption;
  std::string text;
  bool expected;  // false: nothing was scripted for it; it was dismissed
  bool messageBox;
  HWND owner;  // the window it was owned by (GW_OWNER), null for none
};

// Queues an action; actions are used in the order they were queued.
void Gui_Expect(DialogAction action);
// Queues the answer to a message box under caption ("Error" when the
// program passed none).
void Gui_ExpectMessage(const std::string &caption, int button = IDOK);
// Actions not used yet.
size_t Gui_PendingActions();
// Everything met since the last Gui_ClearSeen.
const std::vector<SeenDialog> &Gui_Seen();
// The texts of the message boxes met, in order.
std::vector<std::string> Gui_MessageTexts();
void Gui_ClearSeen();
// The dialogs and message boxes met without an owner window since the last
// Gui_ResetAnswerer (Gui_ClearSeen keeps them).
const std::vector<SeenDialog> &Gui_OwnerlessSeen();
// Drops every pending action and what was seen.
void Gui_ResetAnswerer();
// Starts the answerer's timer (gui_main does so once).
void Gui_StartAnswerer();

// A window's text.
std::string Gui_WindowText(HWND window);

// A new empty folder below the temporary folder, ending with a backslash;
// empty when none could be made.
std::string Gui_MakeProgramDir();
// Removes a folder (ending with a backslash) and everything in it.
bool Gui_RemoveTree(const std::string &dir);

#endif
