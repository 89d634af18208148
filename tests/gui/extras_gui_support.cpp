/*
 * Runs extras dialogs modally and checks or closes them while they are open. Expected places are
 * given in dialog units, mapped to pixels by the dialog itself and compared with the live windows
 * within one pixel. Closing is split in two: a CloseWay either names a button for the queued
 * action or has the callback post a system command. The report reader must queue its action before
 * it starts the report, because the message box blocks until it is answered.
 */
#include "tests/gui/extras_gui_support.h"

#include "base/app_windows_win.h"
#include "extras/sysinfo_win.h"
#include "tests/gui/gui_support.h"

#include <gtest/gtest.h>

INT_PTR Extras_RunDialog(int id, DLGPROC procedure) {
  return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(id), MainWindow,
                         procedure, 0);
}

DWORD Extras_Style(HWND dialog, int id) {
  return static_cast<DWORD>(GetWindowLongA(GetDlgItem(dialog, id), GWL_STYLE));
}

void Extras_ExpectControls(HWND dialog,
                           const std::vector<ExpectedControl> &controls) {
  for (const ExpectedControl &c : controls) {
    SCOPED_TRACE(std::string("control ") + std::to_string(c.id) + " \"" +
                 c.text + "\"");
    HWND control = GetDlgItem(dialog, c.id);
    ASSERT_NE(control, nullptr);
    char cls[32] = {};
    GetClassNameA(control, cls, sizeof cls);
    EXPECT_STRCASEEQ(cls, c.windowClass);
    char text[128] = {};
    GetWindowTextA(control, text, sizeof text);
    EXPECT_STREQ(text, c.text);
    EXPECT_EQ(Extras_Style(dialog, c.id) & c.style, c.style);
    // place holds a width and height where RECT wants right and bottom: {170, 51, 50, 14} becomes
    // {170, 51, 220, 65} before mapping.
    RECT want = {c.place.left, c.place.top, c.place.left + c.place.right,
                 c.place.top + c.place.bottom};
    MapDialogRect(dialog, &want);
    RECT got;
    GetWindowRect(control, &got);
    // The window rectangle is in screen coordinates; mapping it as two points brings both corners
    // into the dialog's client area, where want lies.
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT *>(&got), 2);
    EXPECT_NEAR(got.left, want.left, 1);
    EXPECT_NEAR(got.top, want.top, 1);
    EXPECT_NEAR(got.right, want.right, 1);
    if (c.checkHeight) {
      EXPECT_NEAR(got.bottom, want.bottom, 1);
    }
  }
}

void Extras_ExpectFrame(HWND dialog, const char *caption, int width,
                        int height) {
  char text[128] = {};
  GetWindowTextA(dialog, text, sizeof text);
  EXPECT_STREQ(text, caption);
  RECT want = {0, 0, width, height};
  MapDialogRect(dialog, &want);
  RECT client;
  GetClientRect(dialog, &client);
  EXPECT_NEAR(client.right, want.right, 1);
  EXPECT_NEAR(client.bottom, want.bottom, 1);
}

std::vector<CloseWay> Extras_CloseWays(int doneId) {
  return {CloseWay{"Done", doneId, false}, CloseWay{"close box", 0, true},
          CloseWay{"Esc", IDCANCEL, false}};
}

void Extras_CloseBy(HWND dialog, const CloseWay &way) {
  // Posted and not sent, so the dialog handles the close after the calling callback has moved on,
  // not in the middle of it.
  if (way.closeBox) PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
}

std::vector<std::string> Extras_ReportLines(
    const std::function<void(HWND)> &before) {
  DialogAction report;
  report.caption = "OS Info";
  report.before = before;
  Gui_Expect(report);
  SysInfo_Report();
  const std::vector<std::string> texts = Gui_MessageTexts();
  std::vector<std::string> lines;
  // Several boxes give an empty result just as none does, so callers should check the line count
  // before indexing.
  if (texts.size() != 1) return lines;
  std::string line;
  for (char ch : texts[0]) {
    // The carriage return ends a line and the line feed is dropped: "A\r\nB" gives "A" and "B",
    // the last one added after the loop.
    if (ch == '\r') {
      lines.push_back(line);
      line.clear();
    } else if (ch != '\n') {
      line += ch;
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}
