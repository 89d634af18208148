// The colours the program draws are the system's. In any scheme the main
// window, the pages and the status bar are painted in the system's face
// colour; in the run with a dark high-contrast scheme pinned in a Wine
// prefix of its own (tier 47, which sets QV_HIGH_CONTRAST), every pixel
// of the main window is one of the system's colours (the toolbar's images
// apart), also while the account is locked, and every toolbar image keeps
// an outline in the button text colour, so that it stays readable on the
// dark face. Screenshots of both are kept.
#include "accounts/account_lock_win.h"
#include "accounts/session_win.h"
#include "base/app_windows_win.h"
#include "sections/page_windows_win.h"
#include "tests/gui/screens_support.h"

#include <commctrl.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

// The window as it is on the screen, pixel by pixel (0x00BBGGRR as
// GetSysColor gives them).
struct Picture {
  long width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(long x, long y) const {
    return pixels[static_cast<size_t>(y * width + x)];
  }
};

// The main window's client area once everything has been painted; the
// focus is on the window itself, so that no caret is drawn.
Picture TakeClient() {
  SetFocus(MainWindow);
  RedrawWindow(MainWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  Gui_Pump(100);
  Picture picture;
  RECT client;
  GetClientRect(MainWindow, &client);
  POINT origin = {0, 0};
  ClientToScreen(MainWindow, &origin);
  picture.width = client.right;
  picture.height = client.bottom;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap =
      CreateCompatibleBitmap(screen, picture.width, picture.height);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, picture.width, picture.height, screen, origin.x,
         origin.y, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = picture.width;
  info.biHeight = -picture.height;  // top-down
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  std::vector<RGBQUAD> quads(static_cast<size_t>(picture.width) *
                             static_cast<size_t>(picture.height));
  GetDIBits(memory, bitmap, 0, static_cast<UINT>(picture.height), quads.data(),
            reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  for (const RGBQUAD &q : quads)
    picture.pixels.push_back(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue));
  return picture;
}

std::string Hex(COLORREF colour) {
  char text[16];
  std::snprintf(text, sizeof text, "%02X%02X%02X", GetRValue(colour),
                GetGValue(colour), GetBValue(colour));
  return text;
}

// A point of window's client area in the main window's.
POINT InMain(HWND window, long x, long y) {
  POINT p = {x, y};
  MapWindowPoints(window, MainWindow, &p, 1);
  return p;
}

bool HighContrastRun() {
  const char *run = std::getenv("QV_HIGH_CONTRAST");
  return run != nullptr && std::string(run) == "1";
}

// The toolbar buttons' image rectangles in the main window's client area.
std::vector<RECT> ToolbarImages() {
  std::vector<RECT> images;
  const int count =
      static_cast<int>(SendMessageA(Toolbar, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    TBBUTTON button = {};
    SendMessageA(Toolbar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
    if (button.fsStyle & TBSTYLE_SEP) continue;
    RECT r;
    SendMessageA(Toolbar, TB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&r));
    MapWindowPoints(Toolbar, MainWindow, reinterpret_cast<POINT *>(&r), 2);
    images.push_back(r);
  }
  return images;
}

// Every pixel outside the toolbar's buttons is one of the system's
// colours; the first few that are not are named.
void CheckOnlySystemColours(const Picture &picture, const char *what) {
  SCOPED_TRACE(what);
  static const int kElements[] = {
      COLOR_BTNFACE,     COLOR_BTNTEXT,  COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT,
      COLOR_3DDKSHADOW,  COLOR_3DLIGHT,  COLOR_WINDOW,    COLOR_WINDOWTEXT,
      COLOR_WINDOWFRAME, COLOR_GRAYTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT,
      COLOR_SCROLLBAR};
  std::set<COLORREF> system;
  for (int element : kElements) system.insert(GetSysColor(element));
  const std::vector<RECT> buttons = ToolbarImages();
  int wrong = 0;
  for (long y = 0; y < picture.height; ++y) {
    for (long x = 0; x < picture.width; ++x) {
      const POINT p = {x, y};
      bool onButton = false;
      for (const RECT &r : buttons)
        if (PtInRect(&r, p)) onButton = true;
      if (onButton || system.count(picture.At(x, y)) != 0) continue;
      if (++wrong <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is "
                      << Hex(picture.At(x, y))
                      << ", none of the system's colours";
    }
  }
  EXPECT_EQ(wrong, 0) << "pixels in colours of the program's own";
}

}  // namespace

// The window's background, a page's and the status bar's are the system's
// face colour, in whatever scheme the prefix has (the light grey of old
// stood out against Wine's own face colour and against any dark scheme).
TEST_F(ScreensTest, WindowPagesAndStatusBarTakeTheSystemsFaceColour) {
  const Picture picture = TakeClient();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  HWND page = Page_Window(SECTION_WWW);
  const RECT list = Screens_RectIn(KeywordList, MainWindow);
  const RECT status = Screens_RectIn(StatusBar, MainWindow);
  const struct {
    const char *where;
    POINT at;
  } points[] = {
      {"main window, left of the keyword list",
       {list.left / 2, (list.top + list.bottom) / 2}},
      {"main window, left of the page", InMain(page, -3, 10)},
      {"the page, outside its group box", InMain(page, 2, 2)},
      {"the status bar", {status.right - 30, (status.top + status.bottom) / 2}},
  };
  for (const auto &p : points)
    EXPECT_EQ(Hex(picture.At(p.at.x, p.at.y)), Hex(face)) << p.where;
}

TEST_F(ScreensTest, UnderHighContrastEveryColourDrawnIsTheSystems) {
  if (!HighContrastRun())
    GTEST_SKIP() << "for the run with the high-contrast scheme (tier 47)";
  // The pinned scheme is the one in effect: a dark face, light text.
  ASSERT_EQ(Hex(GetSysColor(COLOR_BTNFACE)), "000000");
  ASSERT_EQ(Hex(GetSysColor(COLOR_BTNTEXT)), "FFFFFF");
  SetDlgItemTextA(Page_Window(SECTION_WWW), 1026, "www.example.com");
  SetDlgItemTextA(Page_Window(SECTION_WWW), 1032, "A note\r\non two lines");
  CheckOnlySystemColours(TakeClient(), "an account shown");
  Gui_SaveScreenshot(MainWindow, "high_contrast_www");

  // Each toolbar image keeps its outline: every pixel of it next to the
  // dark face is drawn in the button text colour (the pressed button's
  // face is a pattern, and is left out).
  const Picture picture = TakeClient();
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  const COLORREF text = GetSysColor(COLOR_BTNTEXT);
  const std::vector<RECT> images = ToolbarImages();
  ASSERT_FALSE(images.empty());
  for (RECT r : images) {
    const POINT middle = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    POINT inBar = middle;
    MapWindowPoints(MainWindow, Toolbar, &inBar, 1);
    const LRESULT index =
        SendMessageA(Toolbar, TB_HITTEST, 0, reinterpret_cast<LPARAM>(&inBar));
    TBBUTTON button = {};
    SendMessageA(Toolbar, TB_GETBUTTON, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&button));
    if (SendMessageA(Toolbar, TB_ISBUTTONCHECKED, button.idCommand, 0))
      continue;
    SCOPED_TRACE("toolbar button " + std::to_string(button.idCommand));
    // The image, inside the button's edges.
    InflateRect(&r, -3, -3);
    int outline = 0, lost = 0;
    for (long y = r.top; y < r.bottom; ++y) {
      for (long x = r.left; x < r.right; ++x) {
        const COLORREF pixel = picture.At(x, y);
        if (pixel == face) continue;
        const bool edge =
            picture.At(x - 1, y) == face || picture.At(x + 1, y) == face ||
            picture.At(x, y - 1) == face || picture.At(x, y + 1) == face;
        if (!edge) continue;
        if (pixel == text)
          ++outline;
        else if (++lost <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << " (" << Hex(pixel)
                        << ") borders the face unoutlined";
      }
    }
    EXPECT_GE(outline, 16) << "the image has no outline";
    EXPECT_EQ(lost, 0);
  }
  Gui_SaveScreenshot(Toolbar, "high_contrast_toolbar");

  Lock_Now();
  ASSERT_TRUE(Lock_IsLocked());
  CheckOnlySystemColours(TakeClient(), "the account locked");
  Gui_SaveScreenshot(MainWindow, "high_contrast_locked");
}
