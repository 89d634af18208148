// The main window's children as start-up leaves them: toolbar, keyword
// list, status bar and the nine pages with their controls and places.
#include "resources/ids_pages.h"
#include "tests/gui/pages_fixture.h"
#include "tests/gui/screens_support.h"

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

RECT RectIn(HWND window, HWND parent) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&r), 2);
  return r;
}

SIZE ClientSize(HWND window) {
  RECT r;
  GetClientRect(window, &r);
  return {r.right, r.bottom};
}

// The screen's dots per inch, as the program reads them.
int ScreenDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// A layout figure (given at 96 DPI) at dpi, rounded as MulDiv rounds.
long Scaled(long figure, int dpi) { return MulDiv(figure, dpi, 96); }

}  // namespace

// The live layout: every figure is taken from this machine's own metrics
// (the page font's base units through MapDialogRect, the frame through
// AdjustWindowRectEx and GetSystemMetrics, the DPI through GetDeviceCaps),
// so the test holds whatever font and DPI the Wine prefix has; the
// arithmetic itself is worked out by hand in tests/core/main_layout_test.
TEST_F(PagesTest, PagesAndMainWindowStandWhereTheFormulaPutsThem) {
  const int dpi = ScreenDpi();
  std::printf("page font: %s\n", Gui_FontReport(Page('V')).c_str());
  const LONG style = GetWindowLongA(MainWindow, GWL_STYLE);
  const LONG exStyle = GetWindowLongA(MainWindow, GWL_EXSTYLE);
  RECT frame = {0, 0, 0, 0};
  ASSERT_TRUE(AdjustWindowRectEx(&frame, style, GetMenu(MainWindow) != nullptr,
                                 exStyle));
  const long frameWidth = frame.right - frame.left;
  const long frameHeight = frame.bottom - frame.top;
  std::printf(
      "main window frame: %ld x %ld (caption %d, menu %d, border %d x %d)\n",
      frameWidth, frameHeight, GetSystemMetrics(SM_CYCAPTION),
      GetSystemMetrics(SM_CYMENU), GetSystemMetrics(SM_CXFIXEDFRAME),
      GetSystemMetrics(SM_CYFIXEDFRAME));
  // The fixed frame of a window without a sizing border: its edges, its
  // caption and its one-line menu bar.
  EXPECT_EQ(frameWidth, 2 * GetSystemMetrics(SM_CXFIXEDFRAME));
  EXPECT_EQ(frameHeight, 2 * GetSystemMetrics(SM_CYFIXEDFRAME) +
                             GetSystemMetrics(SM_CYCAPTION) +
                             GetSystemMetrics(SM_CYMENU));

  // Page sizes: the template's dialog units through MapDialogRect.
  const struct {
    SectionCode code;
    long cx, cy;  // dialog units (the page table)
  } pages[] = {
      {'V', 205, 199},  {'Y', 201, 194}, {'W', 199, 207},
      {'X', 210, 194},  {'Z', 195, 188}, {'[', 198, 192},
      {'\\', 200, 150}, {']', 217, 210}, {'^', 199, 208},
  };
  auto pixels = [](HWND page, long cx, long cy) {
    RECT r = {0, 0, cx, cy};
    MapDialogRect(page, &r);
    return SIZE{r.right, r.bottom};
  };
  const SIZE www = pixels(Page('V'), 205, 199);

  RECT main;
  GetWindowRect(MainWindow, &main);
  EXPECT_EQ(main.left, 200);
  EXPECT_EQ(main.top, 200);
  // Never narrower than the toolbar's buttons (needed at high
  // DPI; at 96 DPI the page is the wider).
  SIZE buttons = {0, 0};
  ASSERT_TRUE(SendMessageA(Toolbar, TB_GETMAXSIZE, 0,
                           reinterpret_cast<LPARAM>(&buttons)));
  EXPECT_EQ(main.right - main.left,
            std::max<long>(www.cx + Scaled(60, dpi), buttons.cx + frameWidth));
  if (dpi == 96) {
    EXPECT_EQ(main.right - main.left, www.cx + 60);
  }
  EXPECT_EQ(main.bottom - main.top, www.cy + Scaled(145, dpi));
  const SIZE client = ClientSize(MainWindow);
  ASSERT_EQ(client.cx, main.right - main.left - frameWidth);
  ASSERT_EQ(client.cy, main.bottom - main.top - frameHeight);

  for (const auto &c : pages) {
    SCOPED_TRACE(std::string("page ") + static_cast<char>(c.code));
    HWND page = Page(c.code);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(GetParent(page), MainWindow);
    EXPECT_FALSE(IsWindowVisible(page)) << "pages start hidden";
    const SIZE want = pixels(page, c.cx, c.cy);
    const SIZE size = ClientSize(page);
    EXPECT_EQ(size.cx, want.cx);
    EXPECT_EQ(size.cy, want.cy);
    // The size worked out from the template alone, as the main window is
    // made before its pages (it is made in the size the WWW page's gives
    // it, so that it need not be resized): the same as the page's own.
    const SIZE expected = Page_ExpectedSize(c.code, dpi);
    EXPECT_EQ(expected.cx, size.cx);
    EXPECT_EQ(expected.cy, size.cy);
    const RECT at = RectIn(page, MainWindow);
    EXPECT_EQ(at.left, (client.cx - want.cx) / 2);
    EXPECT_EQ(at.top,
              (client.cy - want.cy + Scaled(16, dpi)) / 2 + Scaled(15, dpi));
  }
  // The combinations page, the shortest, stands lowest.
  EXPECT_GT(RectIn(Page('\\'), MainWindow).top,
            RectIn(Page('V'), MainWindow).top);

  const RECT list = RectIn(KeywordList, MainWindow);
  const long listWidth = Scaled(250, dpi);
  EXPECT_EQ(list.right - list.left, listWidth);
  EXPECT_EQ(list.left, (client.cx - listWidth) / 2);
  EXPECT_EQ(list.top, Scaled(35, dpi));
}

// At any DPI the keyword list shows its entries in the pages' font and is
// as high as a page's single-line field, so both grow as the page's
// controls do; its entries fit its field.
TEST_F(PagesTest, TheKeywordListScalesLikeThePagesControls) {
  HWND page = Page('V');
  const auto faceAndHeight = [](HWND window) {
    HFONT font =
        reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
    LOGFONTA f = {};
    if (font == nullptr || GetObjectA(font, sizeof f, &f) == 0)
      return std::string("<no font>");
    return std::string(f.lfFaceName) + " " + std::to_string(f.lfHeight);
  };
  HWND url = GetDlgItem(page, IDC_WWW_URL);
  EXPECT_EQ(faceAndHeight(KeywordList), faceAndHeight(url));
  std::printf("at %d dpi: keyword list %s, %ld px high; a page field %ld\n",
              ScreenDpi(), faceAndHeight(KeywordList).c_str(),
              RectIn(KeywordList, MainWindow).bottom -
                  RectIn(KeywordList, MainWindow).top,
              RectIn(url, page).bottom - RectIn(url, page).top);
  const RECT list = RectIn(KeywordList, MainWindow);
  const RECT field = RectIn(url, page);
  EXPECT_EQ(list.bottom - list.top, field.bottom - field.top);
  // The entries' text fits the field.
  HDC dc = GetDC(KeywordList);
  HGDIOBJ old = SelectObject(
      dc, reinterpret_cast<HFONT>(SendMessageA(KeywordList, WM_GETFONT, 0, 0)));
  TEXTMETRICA metrics = {};
  GetTextMetricsA(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(KeywordList, dc);
  EXPECT_GE(
      SendMessageA(KeywordList, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0),
      metrics.tmHeight);
  EXPECT_GE(SendMessageA(KeywordList, CB_GETITEMHEIGHT, 0, 0),
            metrics.tmHeight);
}

TEST_F(PagesTest, KeywordListCentresInAnyWindow) {
  RECT before = RectIn(KeywordList, MainWindow);
  Main_CentreKeywordList(nullptr, KeywordList);  // nothing
  EXPECT_EQ(RectIn(KeywordList, MainWindow).left, before.left);
  RECT outer;
  GetWindowRect(MainWindow, &outer);
  const long outerWidth = outer.right - outer.left;
  const long outerHeight = outer.bottom - outer.top;
  const long frame = outerWidth - ClientSize(MainWindow).cx;
  const long listWidth = ClientSize(KeywordList).cx;
  const long top = Scaled(35, ScreenDpi());
  // Client widths of 2w + 1 and 2w for a list 2w - 250 narrower: the odd
  // difference truncates ((501 - 250) / 2 is 125 at 96 DPI).
  for (long width : {listWidth + 251, listWidth + 250}) {
    SetWindowPos(MainWindow, nullptr, 0, 0, width + frame, outerHeight,
                 SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_EQ(ClientSize(MainWindow).cx, width);
    Main_CentreKeywordList(MainWindow, KeywordList);
    EXPECT_EQ(RectIn(KeywordList, MainWindow).left, 125);
    EXPECT_EQ(RectIn(KeywordList, MainWindow).top, top);
  }
  SetWindowPos(MainWindow, nullptr, 0, 0, outerWidth, outerHeight,
               SWP_NOMOVE | SWP_NOZORDER);
  Main_CentreKeywordList(MainWindow, KeywordList);
  EXPECT_EQ(RectIn(KeywordList, MainWindow).left, before.left);
}

TEST_F(PagesTest, ToolbarHoldsItsSeventeenEntries) {
  ASSERT_NE(Toolbar, nullptr);
  EXPECT_EQ(GetDlgCtrlID(Toolbar), 1);
  ASSERT_EQ(SendMessageA(Toolbar, TB_BUTTONCOUNT, 0, 0), 17);
  const struct {
    int image, command;
    BYTE style;
  } cases[] = {
      {0, 80, TBSTYLE_BUTTON},      {1, 81, TBSTYLE_BUTTON},
      {2, 82, TBSTYLE_BUTTON},      {3, 83, TBSTYLE_BUTTON},
      {-1, 0, TBSTYLE_SEP},         {4, 84, TBSTYLE_BUTTON},
      {5, 85, TBSTYLE_BUTTON},      {-1, 0, TBSTYLE_SEP},
      {6, 86, TBSTYLE_CHECKGROUP},  {7, 87, TBSTYLE_CHECKGROUP},
      {8, 88, TBSTYLE_CHECKGROUP},  {9, 89, TBSTYLE_CHECKGROUP},
      {10, 90, TBSTYLE_CHECKGROUP}, {11, 91, TBSTYLE_CHECKGROUP},
      {12, 92, TBSTYLE_CHECKGROUP}, {13, 93, TBSTYLE_CHECKGROUP},
      {14, 94, TBSTYLE_CHECKGROUP},
  };
  for (int i = 0; i < 17; ++i) {
    TBBUTTON button;
    std::memset(&button, 0, sizeof button);
    ASSERT_TRUE(SendMessageA(Toolbar, TB_GETBUTTON, i, (LPARAM)&button));
    EXPECT_EQ(button.idCommand, cases[i].command) << "position " << i + 1;
    EXPECT_EQ(button.fsStyle, cases[i].style) << "position " << i + 1;
    if (cases[i].image >= 0) {
      EXPECT_EQ(button.iBitmap, cases[i].image) << "position " << i + 1;
    }
  }
  EXPECT_NE(GetWindowLongA(Toolbar, GWL_STYLE) & TBSTYLE_TOOLTIPS, 0);

  // The toolbar's cells: 16 by 16 below 144 DPI, 32 by 32 from 144 on.
  const int cell = ScreenDpi() >= 144 ? 32 : 16;
  const LRESULT buttonSize = SendMessageA(Toolbar, TB_GETBUTTONSIZE, 0, 0);
  EXPECT_GE(LOWORD(buttonSize), cell);
  EXPECT_GE(HIWORD(buttonSize), cell);
  EXPECT_LT(HIWORD(buttonSize), cell + 16);

  // Bitmap 131: fifteen 16 by 16 cells of 16 colours; bitmap 231 the same
  // at 32 by 32.
  HBITMAP strip = static_cast<HBITMAP>(
      LoadImageA(AppInstance, MAKEINTRESOURCEA(IDB_TOOLBAR), IMAGE_BITMAP, 0, 0,
                 LR_CREATEDIBSECTION));
  ASSERT_NE(strip, nullptr);
  BITMAP info;
  ASSERT_EQ(GetObjectA(strip, sizeof info, &info), (int)sizeof info);
  EXPECT_EQ(info.bmWidth, 15 * 16);
  EXPECT_EQ(info.bmHeight, 16);
  EXPECT_EQ(info.bmBitsPixel, 4);
  DeleteObject(strip);
  strip = static_cast<HBITMAP>(
      LoadImageA(AppInstance, MAKEINTRESOURCEA(IDB_TOOLBAR_2X), IMAGE_BITMAP, 0,
                 0, LR_CREATEDIBSECTION));
  ASSERT_NE(strip, nullptr);
  ASSERT_EQ(GetObjectA(strip, sizeof info, &info), (int)sizeof info);
  EXPECT_EQ(info.bmWidth, 15 * 32);
  EXPECT_EQ(info.bmHeight, 32);
  EXPECT_EQ(info.bmBitsPixel, 4);
  DeleteObject(strip);
}

// At any DPI nothing on a page overlaps (Screens_CheckNothingOverlaps).
TEST_F(PagesTest, NothingOverlapsOnAnyPage) { Screens_CheckNothingOverlaps(); }

// A click on a section button releases the one pressed before.
TEST_F(PagesTest, SectionButtonsFormOneCheckGroup) {
  ShowWindow(MainWindow, SW_SHOW);
  auto click = [](int command) {
    RECT r;
    const LRESULT index = SendMessageA(Toolbar, TB_COMMANDTOINDEX, command, 0);
    SendMessageA(Toolbar, TB_GETITEMRECT, index, (LPARAM)&r);
    const LPARAM at =
        MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(Toolbar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(Toolbar, WM_LBUTTONUP, 0, at);
    Gui_Pump(10);
  };
  for (int id = 86; id <= 94; ++id)
    SendMessageA(Toolbar, TB_CHECKBUTTON, id, MAKELONG(0, 0));
  click('V');
  EXPECT_TRUE(Gui_ButtonPressed('V'));
  click('X');
  EXPECT_TRUE(Gui_ButtonPressed('X'));
  for (int id = 86; id <= 94; ++id)
    EXPECT_EQ(Gui_ButtonPressed(id), id == 'X') << id;
  click('^');
  EXPECT_TRUE(Gui_ButtonPressed('^'));
  EXPECT_FALSE(Gui_ButtonPressed('X'));
}

TEST_F(PagesTest, StatusBarReadsReady) {
  ASSERT_NE(StatusBar, nullptr);
  EXPECT_EQ(GetDlgCtrlID(StatusBar), 10);
  char text[64] = {0};
  SendMessageA(StatusBar, SB_GETTEXTA, 0, (LPARAM)text);
  EXPECT_STREQ(text, "Ready");
}

// Every bound control is an edit control with the handling its binding
// asks for, takes at most its binding's characters, and Tab walks the
// edit controls in binding order (only they are tab stops).
TEST_F(PagesTest, PageControlsFollowTheirBindings) {
  for (const SectionInfo &row : SECTIONS) {
    const SectionCode code = row.code;
    SCOPED_TRACE(std::string("page ") + static_cast<char>(code));
    const PageLayout *layout = Page_Layout(code);
    HWND page = Page(code);
    const LONG pageStyle = GetWindowLongA(page, GWL_STYLE);
    EXPECT_NE(pageStyle & WS_CHILD, 0);
    EXPECT_EQ(pageStyle & WS_CAPTION, 0);
    for (int i = 0; i < layout->count; ++i) {
      const PageBinding &b = layout->bindings[i];
      SCOPED_TRACE(b.field);
      HWND control = GetDlgItem(page, b.controlId);
      ASSERT_NE(control, nullptr);
      char cls[16] = {0};
      GetClassNameA(control, cls, sizeof cls);
      EXPECT_STRCASEEQ(cls, "Edit");
      const LONG style = GetWindowLongA(control, GWL_STYLE);
      EXPECT_NE(style & WS_TABSTOP, 0);
      // The edit control turns WS_BORDER into a sunken client edge.
      const LONG exStyle = GetWindowLongA(control, GWL_EXSTYLE);
      EXPECT_TRUE((style & WS_BORDER) != 0 ||
                  (exStyle & WS_EX_CLIENTEDGE) != 0);
      EXPECT_NE(style & ES_READONLY, 0) << "pages start read-only";
      EXPECT_EQ((style & ES_MULTILINE) != 0, b.memo);
      if (b.memo) {
        EXPECT_NE(style & WS_VSCROLL, 0);
        EXPECT_NE(style & ES_AUTOVSCROLL, 0);
        EXPECT_EQ((style & ES_WANTRETURN) != 0, code != '^');
      } else {
        EXPECT_NE(style & ES_AUTOHSCROLL, 0);
      }
      EXPECT_EQ(SendMessageA(control, EM_GETLIMITTEXT, 0, 0),
                static_cast<LRESULT>(b.limit));
      HWND next = GetNextDlgTabItem(page, control, FALSE);
      const int expected = layout->bindings[(i + 1) % layout->count].controlId;
      EXPECT_EQ(GetDlgCtrlID(next), expected);
    }
  }
}

TEST_F(PagesTest, TemplatesCarryTheirGroupBoxesAndStyles) {
  const struct {
    SectionCode code;
    const char *group;
  } cases[] = {
      {'V', "WWW"},
      {'Y', "CD Keys and Registration codes"},
      {'W', "E-Mail"},
      {'X', "Credit Cards"},
      {'Z', "Serial Numbers"},
      {'[', "Bank Account"},
      {'\\', "Lock Combination"},
      {']', "Notes"},
      {'^', "Phone, Fax and E-mail"},
  };
  for (const auto &c : cases) {
    bool found = false;
    for (HWND child = GetWindow(Page(c.code), GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      const LONG style = GetWindowLongA(child, GWL_STYLE);
      if ((style & 0xF) == BS_GROUPBOX && Gui_WindowText(child) == c.group)
        found = true;
    }
    EXPECT_TRUE(found) << "group box \"" << c.group << "\"";
  }
  EXPECT_EQ(GetDlgCtrlID(FindWindowExA(Page('Y'), nullptr, "Button",
                                       "CD Keys and Registration codes")),
            1021);
  // The notes page is an extended template; the CD keys page adds
  // DS_3DLOOK and DS_SETFOREGROUND.
  const WORD *notes =
      reinterpret_cast<const WORD *>(Page_LoadTemplate(IDD_PAGE_NOTES));
  ASSERT_NE(notes, nullptr);
  EXPECT_EQ(notes[0], 1);
  EXPECT_EQ(notes[1], 0xFFFF);
  const DLGTEMPLATE *cd = Page_LoadTemplate(IDD_PAGE_CDKEY);
  ASSERT_NE(cd, nullptr);
  EXPECT_EQ(cd->style & (DS_3DLOOK | DS_SETFOREGROUND),
            static_cast<DWORD>(DS_3DLOOK | DS_SETFOREGROUND));
  EXPECT_EQ(cd->style & (WS_CHILD | DS_SETFONT),
            static_cast<DWORD>(WS_CHILD | DS_SETFONT));
  const DLGTEMPLATE *www = Page_LoadTemplate(IDD_PAGE_WWW);
  ASSERT_NE(www, nullptr);
  EXPECT_EQ(www->cx, 205);
  EXPECT_EQ(www->cy, 199);
  EXPECT_EQ(www->style & (DS_3DLOOK | DS_SETFOREGROUND), 0u);
}
