// The in-process GUI test harness: the real main window is created once by
// gui_main.cpp; each test gets a fresh program directory, and modal dialogs
// and message boxes are answered from the GUI thread by a scripted
// answerer that runs on a thread timer inside their own message loops.
#ifndef QUORVANE_TESTS_GUI_GUI_SUPPORT_H
#define QUORVANE_TESTS_GUI_GUI_SUPPORT_H

#include <windows.h>

#include "tests/dialog_answerer_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Runs the program's own message handling (accelerators, the pages' dialog
// keys, dispatch) for about ms milliseconds; a WM_QUIT is noted, not acted
// on.
void Gui_Pump(int ms = 30);
// Pumps until done() is true or timeoutMs passed; returns done().
bool Gui_PumpUntil(const std::function<bool()> &done, int timeoutMs = 3000);
// Whether a WM_QUIT reached the pump since the last Gui_ClearQuit.
bool Gui_QuitSeen();
void Gui_ClearQuit();

// Posts a key press (WM_KEYDOWN then WM_KEYUP) to window and pumps, so it
// takes the program's own path through the accelerators; with control, the
// Ctrl key counts as held down meanwhile.
void Gui_PressKey(HWND window, UINT virtualKey, bool control = false);

// The folder of the test program, ending with a backslash.
std::string Gui_ProgramFolder();
// A control's text on a dialog or page.
std::string Gui_ItemText(HWND dialog, int id);

// Cuts the last records records off the table at path behind the engine's
// back, as another program would, leaving its header's count as it was.
// Returns that count (nothing is cut when it holds fewer than records), or
// -1 when the file cannot be read as a table or cut.
long Gui_CutDbfRecords(const std::string &path, long records);

// Saves a picture of window (as on the screen, with what stands over it) as
// build artefact screenshots/<name>.bmp beside the test program
// (screenshots-<N>dpi/ at N dots per inch other than 96, or the folder
// QV_SCREENSHOTS names when it is set), once every window has painted
// completely and the screen shows it as the window holds it; returns the
// path, or "" on failure.
std::string Gui_SaveScreenshot(HWND window, const std::string &name);
// Whether the kept picture at path has window's size and shows its caption
// buttons, and every pixel no other window covers, as the live window does;
// else why not.
bool Gui_ScreenshotMatches(const std::string &path, HWND window,
                           std::string *why);

// The font a dialog or page really got, for the log: "face F (TrueType or
// bitmap), height H px, base units X x Y (MapDialogRect of 4 x 8), N dpi".
std::string Gui_FontReport(HWND dialog);

// Menu and toolbar state of the main window.
bool Gui_MenuEnabled(int commandId);
bool Gui_MenuChecked(int commandId);
bool Gui_ButtonEnabled(int commandId);
bool Gui_ButtonPressed(int commandId);

// The fixture of every GUI test: a fresh, empty program directory (the
// directory override points at it), the process state as start-up leaves
// it before the registry is opened, and at the end every account closed,
// every table closed, and a check that every scripted action was used and
// no dialog came unasked.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The program directory of this test, ending with a backslash.
  const std::string &AppDir() const { return appDir_; }
  std::string AppFile(const std::string &name) const { return appDir_ + name; }

  // Start-up from the registry on, in an empty directory: answers the New
  // User Account dialog with name and password; account 1 then shows WWW.
  void StartFirstRun(const std::string &name, const std::string &password);
  // Start-up from the registry on with an existing registry: answers the
  // Account Password prompt with password.
  void StartWithLogin(const std::string &password);

 private:
  std::string appDir_;
};

#endif
