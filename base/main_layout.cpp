// Where the main window's children stand: pure arithmetic.
#include "base/main_layout.h"

// Turns dialog units and 96-DPI figures into pixel sizes and places, keeping no state; scaling and
// unit conversion round through Layout_MulDiv.
long Layout_MulDiv(long a, long b, long c) {
  const long long product = static_cast<long long>(a) * b;
  // Adding half the divisor to the magnitude makes the truncating division round: 15 * 144 / 96 is
  // 22.5 and gives 23, -22.5 gives -23.
  const long long half = c / 2;
  return static_cast<long>(product >= 0 ? (product + half) / c
                                        : -((-product + half) / c));
}

long Layout_Scale(long pixels, int dpi) {
  if (dpi < 1 || dpi == LAYOUT_BASE_DPI) return pixels;
  return Layout_MulDiv(pixels, dpi, LAYOUT_BASE_DPI);
}

LayoutSize Layout_DialogToPixels(long cx, long cy, int baseX, int baseY) {
  return {Layout_MulDiv(cx, baseX, 4), Layout_MulDiv(cy, baseY, 8)};
}

LayoutSize Layout_MainSize(long pw, long ph, int dpi, long minWidth) {
  const long width = pw + Layout_Scale(LAYOUT_MAIN_EXTRA_WIDTH, dpi);
  return {width < minWidth ? minWidth : width,
          ph + Layout_Scale(LAYOUT_MAIN_EXTRA_HEIGHT, dpi)};
}

// A 400 by 300 page in an 800 by 600 client area at 96 DPI lands at (200, 173).
LayoutPoint Layout_PagePlace(long cw, long ch, long pw, long ph, int dpi) {
  return {(cw - pw) / 2,
          (ch - ph + Layout_Scale(LAYOUT_PAGE_Y_EXTRA, dpi)) / 2 +
              Layout_Scale(LAYOUT_PAGE_Y_OFFSET, dpi)};
}

long Layout_ListLeft(long cw, long listWidth) { return (cw - listWidth) / 2; }

long Layout_ListFieldHeight(int baseY) {
  return Layout_DialogToPixels(0, LAYOUT_LIST_FIELD_DLU, 4, baseY).cy;
}

int Layout_ToolbarCell(int dpi) {
  return dpi >= LAYOUT_TOOLBAR_LARGE_DPI ? 2 * LAYOUT_TOOLBAR_CELL
                                         : LAYOUT_TOOLBAR_CELL;
}

long Layout_ClientHeightToFit(long ch, int dpi, long listBottom,
                              long statusHeight, const LayoutPageSpan *pages,
                              int count) {
  // Every page moves down by half of what the client grows and the status
  // bar by all of it, so a page that does not fit at ch fits a few pixels
  // further on; the search stops well past any screen.
  const long limit = ch + 4096;
  for (long height = ch; height < limit; ++height) {
    bool fits = true;
    for (int i = 0; i < count && fits; ++i) {
      const LayoutPoint at =
          Layout_PagePlace(0, height, 0, pages[i].height, dpi);
      fits = at.y + pages[i].top >= listBottom &&
             at.y + pages[i].bottom <= height - statusHeight;
    }
    if (fits) return height;
  }
  return ch;
}
