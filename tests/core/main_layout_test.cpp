// Where the main window's children stand (with the fixed figures
// scaled by DPI / 96): the arithmetic alone, worked out by hand for four
// sets of dialog base units. The live test (tests/gui/pages_layout_test)
// checks that the real windows follow it with this machine's own font,
// frame and DPI.
#include "base/main_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The page table: dialog units.
struct PageUnits {
  char code;
  long cx, cy;
};
const PageUnits kPages[] = {
    {'V', 205, 199},  {'Y', 201, 194}, {'W', 199, 207},
    {'X', 210, 194},  {'Z', 195, 188}, {'[', 198, 192},
    {'\\', 200, 150}, {']', 217, 210}, {'^', 199, 208},
};
enum { PAGES = sizeof kPages / sizeof kPages[0] };

// One machine: base units, DPI, the main window's frame (outer minus
// client: edges, caption, menu bar, as Wine gives them at that DPI), and
// every figure that follows, in kPages order.
struct Machine {
  const char *name;
  int baseX, baseY, dpi;
  long frameWidth, frameHeight;
  long mainWidth, mainHeight;
  long listLeft, listTop, listWidth;
  struct {
    long width, height, x, y;
  } pages[PAGES];
};

// Worked by hand. Pixels: width = cx * baseX / 4, height = cy * baseY / 8,
// halves rounded up (MapDialogRect's MulDiv). Main window: the WWW page
// plus 60s by 145s (s = DPI / 96, each figure rounded); client = main -
// frame; page at ((cw - pw) / 2, (ch - ph + 16s) / 2 + 15s) truncated;
// list (cw - 250s) / 2, 35s.
const Machine kMachines[] = {
    // 6 x 12 at 96 DPI. WWW: 205 * 6 / 4 = 307.5 -> 308,
    // 199 * 12 / 8 = 298.5 -> 299; main 368 x 444; client 362 x 400;
    // WWW at ((362 - 308) / 2, (400 - 299 + 16) / 2 + 15) = (27, 73).
    {"6x12 at 96 dpi",
     6,
     12,
     96,
     6,
     44,
     368,
     444,
     56,
     35,
     250,
     {{308, 299, 27, 73},
      {302, 291, 30, 77},
      {299, 311, 31, 67},
      {315, 291, 23, 77},
      {293, 282, 34, 82},
      {297, 288, 32, 79},
      {300, 225, 31, 110},
      {326, 315, 18, 65},
      {299, 312, 31, 67}}},
    // 7 x 13 at 96 DPI (DejaVu Sans for "MS Sans Serif"). WWW:
    // 1435 / 4 = 358.75 -> 359, 2587 / 8 = 323.4 -> 323; main 419 x 468;
    // client 413 x 424; WWW at (54 / 2, 117 / 2 + 15) = (27, 73);
    // combinations 350 x 244 at (63 / 2, 196 / 2 + 15) = (31, 113).
    {"7x13 at 96 dpi",
     7,
     13,
     96,
     6,
     44,
     419,
     468,
     81,
     35,
     250,
     {{359, 323, 27, 73},
      {352, 315, 30, 77},
      {348, 336, 32, 67},
      {368, 315, 22, 77},
      {341, 306, 36, 82},
      {347, 312, 33, 79},
      {350, 244, 31, 113},
      {380, 341, 16, 64},
      {348, 338, 32, 66}}},
    // 8 x 16 at 120 DPI: s = 1.25, so 60 -> 75, 145 -> 181.25 -> 181,
    // 16 -> 20, 15 -> 18.75 -> 19, 35 -> 43.75 -> 44, 250 -> 312.5 -> 313.
    // WWW 410 x 398; main 485 x 579; client 479 x 525; WWW at
    // (69 / 2, 147 / 2 + 19) = (34, 92); list at (166 / 2, 44) = (83, 44).
    {"8x16 at 120 dpi",
     8,
     16,
     120,
     6,
     54,
     485,
     579,
     83,
     44,
     313,
     {{410, 398, 34, 92},
      {402, 388, 38, 97},
      {398, 414, 40, 84},
      {420, 388, 29, 97},
      {390, 376, 44, 103},
      {396, 384, 41, 99},
      {400, 300, 39, 141},
      {434, 420, 22, 81},
      {398, 416, 40, 83}}},
    // 13 x 24 at 192 DPI: every figure doubles. WWW: 2665 / 4 = 666.25 ->
    // 666, 199 * 3 = 597; main 786 x 887; client 780 x 807; WWW at
    // (114 / 2, 242 / 2 + 30) = (57, 151); list at (280 / 2, 70).
    {"13x24 at 192 dpi",
     13,
     24,
     192,
     6,
     80,
     786,
     887,
     140,
     70,
     500,
     {{666, 597, 57, 151},
      {653, 582, 63, 158},
      {647, 621, 66, 139},
      {683, 582, 48, 158},
      {634, 564, 73, 167},
      {644, 576, 68, 161},
      {650, 450, 65, 224},
      {705, 630, 37, 134},
      {647, 624, 66, 137}}},
};

}  // namespace

TEST(MainLayout, MulDivRoundsHalvesAwayFromZero) {
  EXPECT_EQ(Layout_MulDiv(205, 6, 4), 308);   // 307.5
  EXPECT_EQ(Layout_MulDiv(205, 7, 4), 359);   // 358.75
  EXPECT_EQ(Layout_MulDiv(201, 7, 4), 352);   // 351.75
  EXPECT_EQ(Layout_MulDiv(199, 13, 8), 323);  // 323.375
  EXPECT_EQ(Layout_MulDiv(5, 1, 2), 3);       // 2.5
  EXPECT_EQ(Layout_MulDiv(-5, 1, 2), -3);     // -2.5
  EXPECT_EQ(Layout_MulDiv(7, 1, 4), 2);       // 1.75
  EXPECT_EQ(Layout_MulDiv(5, 1, 4), 1);       // 1.25
  EXPECT_EQ(Layout_MulDiv(0, 9, 4), 0);
}

TEST(MainLayout, FiguresScaleWithTheDpi) {
  const struct {
    int dpi;
    long w60, h145, x45, y35, e16, o15, w250, h200;
  } cases[] = {
      {96, 60, 145, 45, 35, 16, 15, 250, 200},
      {120, 75, 181, 56, 44, 20, 19, 313, 250},  // .25 down, .75 and .5 up
      {144, 90, 218, 68, 53, 24, 23, 375, 300},  // 217.5, 67.5, 52.5, 22.5
      {192, 120, 290, 90, 70, 32, 30, 500, 400},
      {0, 60, 145, 45, 35, 16, 15, 250, 200},  // no DPI read: as at 96
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.dpi);
    EXPECT_EQ(Layout_Scale(60, c.dpi), c.w60);
    EXPECT_EQ(Layout_Scale(145, c.dpi), c.h145);
    EXPECT_EQ(Layout_Scale(45, c.dpi), c.x45);
    EXPECT_EQ(Layout_Scale(35, c.dpi), c.y35);
    EXPECT_EQ(Layout_Scale(16, c.dpi), c.e16);
    EXPECT_EQ(Layout_Scale(15, c.dpi), c.o15);
    EXPECT_EQ(Layout_Scale(250, c.dpi), c.w250);
    EXPECT_EQ(Layout_Scale(200, c.dpi), c.h200);
  }
  EXPECT_EQ(Layout_ToolbarCell(96), 16);
  EXPECT_EQ(Layout_ToolbarCell(120), 16);
  EXPECT_EQ(Layout_ToolbarCell(143), 16);
  EXPECT_EQ(Layout_ToolbarCell(144), 32);
  EXPECT_EQ(Layout_ToolbarCell(192), 32);
}

// The layout's own example (400 x 460, 300 x 320: 50, 93) and the truncation of
// odd differences, at 96 DPI.
TEST(MainLayout, PagePlaceFollowsTheCentringFormula) {
  const struct {
    long cw, ch, pw, ph;
    long x, y;
  } cases[] = {
      {400, 460, 300, 320, 50, 93},   {360, 398, 300, 225, 30, 109},
      {301, 300, 300, 300, 0, 23},  // odd differences truncate
      {300, 299, 301, 300, 0, 22},  // (-1)/2 and 15/2 truncate toward zero
      {100, 100, 200, 300, -50, -77},
  };
  for (const auto &c : cases) {
    const LayoutPoint at = Layout_PagePlace(c.cw, c.ch, c.pw, c.ph, 96);
    EXPECT_EQ(at.x, c.x) << c.cw << "x" << c.ch << " " << c.pw << "x" << c.ph;
    EXPECT_EQ(at.y, c.y) << c.cw << "x" << c.ch << " " << c.pw << "x" << c.ph;
  }
  // At 192 DPI: (400 - 300) / 2, (460 - 320 + 32) / 2 + 30.
  const LayoutPoint at = Layout_PagePlace(400, 460, 300, 320, 192);
  EXPECT_EQ(at.x, 50);
  EXPECT_EQ(at.y, 116);
}

// The main window is never narrower than its toolbar (minWidth: the
// buttons plus the frame). At 192 DPI with base units 9 x 20 the WWW page
// is 461 wide, 581 with the 120 around it, and seventeen cells of 32 need
// 15 x 39 + 2 x 8 = 601 plus a frame of 6: 607.
TEST(MainLayout, MainWindowIsNeverNarrowerThanItsToolbar) {
  LayoutSize main = Layout_MainSize(461, 498, 192, 607);
  EXPECT_EQ(main.cx, 607);
  EXPECT_EQ(main.cy, 788);
  main = Layout_MainSize(308, 299, 96, 367);  // 96 DPI: the page is wider
  EXPECT_EQ(main.cx, 368);
  EXPECT_EQ(main.cy, 444);
  main = Layout_MainSize(308, 299, 96, 368);
  EXPECT_EQ(main.cx, 368);
  main = Layout_MainSize(308, 299, 96);  // no toolbar figure
  EXPECT_EQ(main.cx, 368);
}

TEST(MainLayout, PagesAndMainWindowForFourSetsOfBaseUnits) {
  for (const Machine &m : kMachines) {
    SCOPED_TRACE(m.name);
    const LayoutSize www = Layout_DialogToPixels(205, 199, m.baseX, m.baseY);
    const LayoutSize main = Layout_MainSize(www.cx, www.cy, m.dpi);
    EXPECT_EQ(main.cx, m.mainWidth);
    EXPECT_EQ(main.cy, m.mainHeight);
    const long cw = main.cx - m.frameWidth, ch = main.cy - m.frameHeight;
    const long listWidth = Layout_Scale(LAYOUT_LIST_WIDTH, m.dpi);
    EXPECT_EQ(listWidth, m.listWidth);
    EXPECT_EQ(Layout_ListLeft(cw, listWidth), m.listLeft);
    EXPECT_EQ(Layout_Scale(LAYOUT_LIST_Y, m.dpi), m.listTop);
    for (int i = 0; i < PAGES; ++i) {
      SCOPED_TRACE(std::string("page ") + kPages[i].code);
      const LayoutSize page =
          Layout_DialogToPixels(kPages[i].cx, kPages[i].cy, m.baseX, m.baseY);
      EXPECT_EQ(page.cx, m.pages[i].width);
      EXPECT_EQ(page.cy, m.pages[i].height);
      const LayoutPoint at = Layout_PagePlace(cw, ch, page.cx, page.cy, m.dpi);
      EXPECT_EQ(at.x, m.pages[i].x);
      EXPECT_EQ(at.y, m.pages[i].y);
    }
  }
}

// The keyword list is as high as a page's single-line field (12 dialog
// units of the pages' font), and on every machine it ends above the
// highest page.
TEST(MainLayout, TheKeywordListIsAsHighAsAPageField) {
  const struct {
    int baseY;
    long height;
  } cases[] = {{12, 18}, {13, 20}, {16, 24}, {20, 30}};
  for (const auto &c : cases)
    EXPECT_EQ(Layout_ListFieldHeight(c.baseY), c.height) << c.baseY;
  for (const Machine &m : kMachines) {
    SCOPED_TRACE(m.name);
    for (int i = 0; i < PAGES; ++i)
      EXPECT_LE(m.listTop + Layout_ListFieldHeight(m.baseY), m.pages[i].y)
          << kPages[i].code;
  }
}

namespace {

// Each page's template: its size and the top and bottom of its controls
// (its group box), in dialog units.
const struct {
  char code;
  long cx, cy, top, bottom;
} kPageExtents[] = {
    {'V', 205, 199, 7, 192},  {'Y', 201, 194, 7, 187}, {'W', 199, 207, 7, 200},
    {'X', 210, 194, 6, 188},  {'Z', 195, 188, 7, 181}, {'[', 198, 192, 7, 185},
    {'\\', 200, 150, 7, 143}, {']', 217, 210, 7, 203}, {'^', 199, 208, 7, 201},
};

// A range of pixels at 96 DPI, taken at dpi.
struct Span {
  long low, high;
};

}  // namespace

// A window moved to a screen of another scale is laid out by the same
// figures at the new DPI: its size from the WWW page at that DPI, then
// every page, the keyword list and the status bar placed in it. Wine
// cannot show what Windows gives there (its metrics stay the system's),
// so the figures are swept over what Windows gives at 96, 120, 144 and
// 192 DPI: the frame (caption, menu bar and edges, classic to Windows 11),
// the toolbar (its cells, 16 below 144 DPI and 32 from there on, with the
// buttons' padding), the keyword list's and the status bar's heights (from
// their fonts) and the pages' base units (MS Sans Serif 8 or the face that
// stands for it, 6 x 13 at 96 DPI and in step with the DPI, a unit either
// way for a font that does not grow exactly in step). At every one nothing
// overlaps: the toolbar stands above the list, the list above every page's
// controls, every page's controls above the status bar, and every page
// inside the client area.
TEST(MainLayout, NothingOverlapsAtAnyScaleAWindowMovesTo) {
  const Span frameHeights = {41, 54}, frameWidths = {6, 16},
             toolbarPadding = {6, 12}, listHeights = {20, 26},
             statusHeights = {18, 24};
  long checked = 0;
  for (int dpi : {96, 120, 144, 192}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    const int cell = Layout_ToolbarCell(dpi);
    const long nominalX = Layout_MulDiv(6, dpi, 96),
               nominalY = Layout_MulDiv(13, dpi, 96);
    for (long baseY = nominalY - 1; baseY <= nominalY + 1; ++baseY) {
      for (long baseX = nominalX - 1; baseX <= nominalX + 1; ++baseX) {
        const LayoutSize www = Layout_DialogToPixels(205, 199, baseX, baseY);
        for (long f = frameHeights.low; f <= frameHeights.high; ++f) {
          for (long w = frameWidths.low; w <= frameWidths.high; w += 2) {
            const LayoutSize main = Layout_MainSize(www.cx, www.cy, dpi);
            const long cw = main.cx - Layout_Scale(w, dpi);
            const long ch = main.cy - Layout_Scale(f, dpi);
            for (long p = toolbarPadding.low; p <= toolbarPadding.high; ++p) {
              const long toolbarBottom = cell + Layout_Scale(p, dpi);
              const long listTop = Layout_Scale(LAYOUT_LIST_Y, dpi);
              ASSERT_LE(toolbarBottom, listTop) << "toolbar padding " << p;
              for (long l = listHeights.low; l <= listHeights.high; ++l) {
                const long listBottom = listTop + Layout_Scale(l, dpi);
                for (long s = statusHeights.low; s <= statusHeights.high; ++s) {
                  const long statusTop = ch - Layout_Scale(s, dpi);
                  for (const auto &page : kPageExtents) {
                    const LayoutSize size =
                        Layout_DialogToPixels(page.cx, page.cy, baseX, baseY);
                    const LayoutPoint at =
                        Layout_PagePlace(cw, ch, size.cx, size.cy, dpi);
                    const long top = at.y + Layout_MulDiv(page.top, baseY, 8);
                    const long bottom =
                        at.y + Layout_MulDiv(page.bottom, baseY, 8);
                    ++checked;
                    if (listBottom <= top && bottom <= statusTop && at.x >= 0 &&
                        at.x + size.cx <= cw)
                      continue;
                    FAIL() << "page " << page.code << " at base units " << baseX
                           << " x " << baseY << ", frame " << w << " x " << f
                           << ", list height " << l << ", status bar " << s
                           << ": list bottom " << listBottom << ", controls "
                           << top << " to " << bottom << ", status bar from "
                           << statusTop << ", page " << at.x << " to "
                           << at.x + size.cx << " of " << cw;
                  }
                }
              }
            }
          }
        }
      }
    }
  }
  EXPECT_GT(checked, 0);
}

// The client height that keeps every page clear of the keyword list and
// the status bar: the height given where they fit, else the first one at
// which they do (a page moves down by half of what the client grows).
TEST(MainLayout, TheClientGrowsUntilNoPageMeetsTheListOrTheStatusBar) {
  // The WWW page at 96 DPI with 6 x 13: 308 x 323, its group box from 11
  // to 312; the client 362 x 424 (a Wine frame of 44). The page stands at
  // (424 - 323 + 16) / 2 + 15 = 73: controls 84 to 385.
  const LayoutPageSpan www = {323, 11, 312};
  const LayoutPageSpan notes = {341, 11, 330};
  const struct {
    const char *what;
    long ch, listBottom, status;
    std::vector<LayoutPageSpan> pages;
    long fit;
  } cases[] = {
      {"fits", 424, 59, 20, {www}, 424},
      {"fits to the pixel", 424, 84, 39, {www}, 424},
      // A status bar 10 pixels taller: 385 <= h - 49 with the page at
      // (h - 307) / 2 + 15 asks h >= 443; 443 gives 83 + 312 = 395 = 443 -
      // 48, one short of the bar: 444.
      {"a taller status bar", 424, 59, 49, {www}, 444},
      // A list 4 pixels lower than the page's controls: the page must come
      // down to 77, (h - 307) / 2 >= 62, so h >= 431.
      {"a taller list", 424, 88, 20, {www}, 431},
      // A status bar of 40: the WWW page alone fits at 426 (74 + 312 =
      // 386 = 426 - 40), the notes page only at 444 ((444 - 325) / 2 + 15
      // = 74, 74 + 330 = 404 = 444 - 40; 443 gives 74 + 330 > 403).
      {"the WWW page alone", 424, 59, 40, {www}, 426},
      {"two pages, the taller one decides", 424, 59, 40, {www, notes}, 444},
      {"no page", 300, 59, 20, {}, 300},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Layout_ClientHeightToFit(c.ch, 96, c.listBottom, c.status,
                                       c.pages.data(),
                                       static_cast<int>(c.pages.size())),
              c.fit)
        << c.what;
  }
}
