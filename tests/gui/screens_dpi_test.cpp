// A move to a screen of another scale, as Windows tells a per-monitor
// aware window of it: it asks the size the window takes at the new DPI
// (WM_GETDPISCALEDSIZE), then sends WM_DPICHANGED with the new DPI and a
// rectangle of that size. At 120, 144 and 192 DPI and back the toolbar,
// the keyword list, the pages and the status bar stand where the layout's
// figures put them at that DPI, nothing overlaps, and back at the first
// DPI everything is where it was. A screenshot is kept at each.
//
// Wine sends neither message on a real move, does not lay out a dialog
// again, and keeps GetDpiForWindow at the system DPI: the messages are the
// test's, and the pages are laid out again by the program itself.
#include "accounts/session_win.h"
#include "app/main_children_win.h"
#include "base/app_windows_win.h"
#include "base/main_layout.h"
#include "base/window_dpi_win.h"
#include "sections/page_windows_win.h"
#include "sections/section_catalog.h"
#include "tests/gui/screens_support.h"

#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

namespace {

SIZE ClientSize(HWND window) {
  RECT r = {0, 0, 0, 0};
  GetClientRect(window, &r);
  return {r.right, r.bottom};
}

// Every child window's place: the main window's children and each page's
// controls, by a name that says which.
std::map<std::string, RECT> Places() {
  std::map<std::string, RECT> places;
  RECT outer;
  GetWindowRect(MainWindow, &outer);
  places["main window"] = outer;
  places["toolbar"] = Screens_RectIn(Toolbar, MainWindow);
  places["keyword list"] = Screens_RectIn(KeywordList, MainWindow);
  places["status bar"] = Screens_RectIn(StatusBar, MainWindow);
  for (const SectionInfo &info : SECTIONS) {
    HWND page = Page_Window(info.code);
    const std::string name =
        std::string("page ") + static_cast<char>(info.code);
    places[name] = Screens_RectIn(page, MainWindow);
    int n = 0;
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT))
      places[name + " control " + std::to_string(n++)] =
          Screens_RectIn(child, page);
  }
  return places;
}

std::string Text(const RECT &r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " +
         std::to_string(r.right - r.left) + "x" +
         std::to_string(r.bottom - r.top);
}

// What Windows does on a move to a screen of dpi: the size asked for, and
// the DPI with a rectangle of that size where the window stands.
void MoveToScreenOf(int dpi) {
  SIZE size = {0, 0};
  ASSERT_TRUE(SendMessageA(MainWindow, WM_GETDPISCALEDSIZE, dpi,
                           reinterpret_cast<LPARAM>(&size)));
  RECT now;
  GetWindowRect(MainWindow, &now);
  RECT suggested = {now.left, now.top, now.left + size.cx, now.top + size.cy};
  SendMessageA(MainWindow, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
               reinterpret_cast<LPARAM>(&suggested));
  Gui_Pump(30);
  // The window took the rectangle, grown only where the toolbar or the
  // pages need more (under Wine the frame, the keyword list and the status
  // bar keep their sizes at the system DPI).
  RECT outer;
  GetWindowRect(MainWindow, &outer);
  EXPECT_EQ(outer.left, suggested.left);
  EXPECT_EQ(outer.top, suggested.top);
  EXPECT_GE(outer.bottom - outer.top, size.cy);
  EXPECT_GE(outer.right - outer.left, size.cx);
}

// Everything stands where the layout's figures put it at dpi.
void CheckLayoutAt(int dpi) {
  EXPECT_EQ(WindowDpi, dpi);
  const SIZE client = ClientSize(MainWindow);
  const SIZE www = ClientSize(Page_Window(SECTION_WWW));
  // The window: the WWW page plus the margins at this DPI, never narrower
  // than the toolbar's buttons (and, where the frame does not follow the
  // DPI, taller as the pages need; at the system DPI exactly so).
  SIZE buttons = {0, 0};
  ASSERT_TRUE(SendMessageA(Toolbar, TB_GETMAXSIZE, 0,
                           reinterpret_cast<LPARAM>(&buttons)));
  RECT outer;
  GetWindowRect(MainWindow, &outer);
  const long frame = (outer.right - outer.left) - client.cx;
  const LayoutSize main =
      Layout_MainSize(www.cx, www.cy, dpi, buttons.cx + frame);
  EXPECT_EQ(outer.right - outer.left, main.cx);
  if (dpi == Dpi_OfSystem()) {
    EXPECT_EQ(outer.bottom - outer.top, main.cy);
  } else {
    EXPECT_GE(outer.bottom - outer.top, main.cy);
  }
  // Each page has its template's size at this DPI, placed by the formula.
  for (const SectionInfo &info : SECTIONS) {
    SCOPED_TRACE(std::string("page ") + static_cast<char>(info.code));
    HWND page = Page_Window(info.code);
    const SIZE want = Page_ExpectedSize(info.code, dpi);
    const SIZE own = ClientSize(page);
    EXPECT_EQ(own.cx, want.cx);
    EXPECT_EQ(own.cy, want.cy);
    const RECT at = Screens_RectIn(page, MainWindow);
    const LayoutPoint place =
        Layout_PagePlace(client.cx, client.cy, own.cx, own.cy, dpi);
    EXPECT_EQ(at.left, place.x);
    EXPECT_EQ(at.top, place.y);
  }
  // The keyword list: its width and top at this DPI, centred.
  const RECT list = Screens_RectIn(KeywordList, MainWindow);
  const long width = Layout_Scale(LAYOUT_LIST_WIDTH, dpi);
  EXPECT_EQ(list.right - list.left, width);
  EXPECT_EQ(list.left, Layout_ListLeft(client.cx, width));
  EXPECT_EQ(list.top, Layout_Scale(LAYOUT_LIST_Y, dpi));
  // The toolbar's cells and strip: 16 below 144 DPI, 32 from there on.
  const int cell = Layout_ToolbarCell(dpi);
  const LRESULT button = SendMessageA(Toolbar, TB_GETBUTTONSIZE, 0, 0);
  EXPECT_GE(LOWORD(button), cell);
  EXPECT_GE(HIWORD(button), cell);
  EXPECT_LT(HIWORD(button), cell + 16);
  HIMAGELIST images = reinterpret_cast<HIMAGELIST>(
      SendMessageA(Toolbar, TB_GETIMAGELIST, 0, 0));
  if (images != nullptr) {
    int cx = 0, cy = 0;
    ASSERT_TRUE(ImageList_GetIconSize(images, &cx, &cy));
    EXPECT_EQ(cx, cell);
    EXPECT_EQ(cy, cell);
  }
  // The status bar: along the bottom, the whole width.
  const RECT status = Screens_RectIn(StatusBar, MainWindow);
  EXPECT_EQ(status.left, 0);
  EXPECT_EQ(status.right, client.cx);
  EXPECT_EQ(status.bottom, client.cy);
  Screens_CheckNothingOverlaps();
}

}  // namespace

TEST_F(ScreensTest, MovingBetweenScreensOfOtherScalesLaysItAllOutAgain) {
  const int first = WindowDpi;
  RECT outer;
  GetWindowRect(MainWindow, &outer);
  const std::map<std::string, RECT> before = Places();
  for (int dpi : {120, 144, 192, first}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    MoveToScreenOf(dpi);
    CheckLayoutAt(dpi);
    Gui_SaveScreenshot(MainWindow, "moved-to-" + std::to_string(dpi) + "dpi");
  }
  // Back on the first screen everything is where it was.
  const std::map<std::string, RECT> after = Places();
  for (const auto &place : before) {
    auto found = after.find(place.first);
    ASSERT_NE(found, after.end()) << place.first;
    EXPECT_EQ(Text(found->second), Text(place.second)) << place.first;
  }
  // The toolbar was made again at each move: it keeps every button's state
  // (the shown section's pressed, the rest as the commands say).
  EXPECT_NE(SendMessageA(Toolbar, TB_ISBUTTONCHECKED, SECTION_WWW, 0), 0);
  for (const SectionInfo &info : SECTIONS) {
    if (info.code != SECTION_WWW) {
      EXPECT_EQ(SendMessageA(Toolbar, TB_ISBUTTONCHECKED, info.code, 0), 0);
    }
  }
  SetWindowPos(MainWindow, nullptr, outer.left, outer.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER);
}
