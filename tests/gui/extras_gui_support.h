// Helpers shared by the extras front-end tests: running a dialog from its
// template and checking a template's controls.
#ifndef QUORVANE_TESTS_GUI_EXTRAS_GUI_SUPPORT_H
#define QUORVANE_TESTS_GUI_EXTRAS_GUI_SUPPORT_H

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

// One control of a template: id, window class, text, the style bits it must
// have, and its place in dialog units.
struct ExpectedControl {
  int id;
  const char *windowClass;
  const char *text;
  DWORD style;  // these bits must be set
  RECT place;   // left, top, width, height in dialog units
  bool checkHeight = true;
};

// Runs template id modally with procedure, owned by the main window, as the
// program does; returns its result.
INT_PTR Extras_RunDialog(int id, DLGPROC procedure);

// Checks every control of the list on dialog: class, text, style bits and
// place (within a pixel of the dialog units mapped by the dialog).
void Extras_ExpectControls(HWND dialog,
                           const std::vector<ExpectedControl> &controls);

// Checks the dialog's size in dialog units and its caption.
void Extras_ExpectFrame(HWND dialog, const char *caption, int width,
                        int height);

// The ways every extras dialog can be closed: its Done button (doneId), the
// close box, Esc.
struct CloseWay {
  const char *name;
  int button;     // clicked after the action's checks; 0 for the close box
  bool closeBox;  // closed through the system menu's Close instead
};
std::vector<CloseWay> Extras_CloseWays(int doneId);
// Closes dialog through the close box when way asks for it (from an
// action's before).
void Extras_CloseBy(HWND dialog, const CloseWay &way);

// A control's style.
DWORD Extras_Style(HWND dialog, int id);

// Runs SysInfo_Report with its "OS Info" message box answered (before runs
// on the box first, when given) and returns the box's text cut into lines
// at its carriage returns; empty when no box was met.
std::vector<std::string> Extras_ReportLines(
    const std::function<void(HWND)> &before = nullptr);

#endif
