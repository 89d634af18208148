// What the screen tests share: the program's modal dialogs, each with the
// command that opens it and the button that closes it (a dialog added to
// the program is one row here, and then one row in each table of the
// tests), what the accessibility interface says of a control, and the
// fixture: account 1 made at a first run, shown on the WWW section with
// one record.
#ifndef QUORVANE_TESTS_GUI_SCREENS_SUPPORT_H
#define QUORVANE_TESTS_GUI_SCREENS_SUPPORT_H

#include "tests/gui/gui_support.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

struct ScreensDialog {
  const char *caption;
  void (*open)();  // returns once the dialog has closed
  int closeButton;
  // Queues what comes before the dialog (a file chooser), or null.
  void (*prepare)() = nullptr;
};

// Every modal dialog of the program, by caption.
const std::vector<ScreensDialog> &Screens_Dialogs();
// The row of the dialog with caption; fails the test when there is none.
const ScreensDialog *Screens_Dialog(const std::string &caption);
// Opens the dialog, runs check on it while it is up, and closes it.
void Screens_WithDialog(const ScreensDialog &dialog,
                        const std::function<void(HWND)> &check);

// What a screen reader is told of a control's client object (child 0) or
// of one of its children: its name, and whether its value can be read.
struct ScreensAccessible {
  bool found = false;  // the interface gave an object
  bool named = false;
  std::string name;
  bool valueRead = false;
  std::string value;
};
ScreensAccessible Screens_Accessible(HWND control, long child = 0);

// A control's class ("Edit", "Button", ...).
std::string Screens_Class(HWND control);
// A window's rectangle in its parent's client area.
RECT Screens_RectIn(HWND window, HWND parent);
// The ids of the tab stops of a dialog or page, in tab order from the
// first.
std::vector<int> Screens_TabOrder(HWND dialog);
// The ids as text, for messages: "1026, 1027, 1028".
std::string Screens_Ids(const std::vector<int> &ids);
// What has the keyboard focus, as a test names it: "page V 1026",
// "dialog 1005", "keyword list", "main window", "toolbar", "none".
std::string Screens_FocusName();

// Nothing in the main window overlaps, at the DPI it has now: the toolbar
// above the keyword list, every toolbar button whole, every control of
// every page (group boxes included) inside its page and the client area,
// below the keyword list and above the status bar, and no two controls of
// a page on each other (a group box only frames the controls inside it).
// The page windows themselves may reach a pixel further than their
// controls: at 96 DPI with base units 6 x 13 the notes page's lowest pixel
// row lies under the status bar's top one, as the layout's figures place
// it.
void Screens_CheckNothingOverlaps();

class ScreensTest : public GuiTest {
 protected:
  void SetUp() override;
  void TearDown() override;
};

#endif
