// Where the main window's children stand, as pure arithmetic on
// pixel sizes, so that it is tested without a window: dialog units to
// pixels, the main window's outer size from the WWW page, the place of a
// page and of the keyword list. The fixed pixel figures are the
// figures at 96 dots per inch; at another system DPI they are scaled by
// DPI / 96 (the frame, the status bar and the pages
// grow with the DPI, so the figures between them must grow too).
#ifndef QUORVANE_BASE_MAIN_LAYOUT_H
#define QUORVANE_BASE_MAIN_LAYOUT_H

enum {
  LAYOUT_BASE_DPI = 96,
  // The layout's figures at 96 DPI.
  LAYOUT_MAIN_EXTRA_WIDTH = 60,    // main window = WWW page + 60 ...
  LAYOUT_MAIN_EXTRA_HEIGHT = 145,  // ... by + 145
  LAYOUT_MAIN_X = 200,             // on the screen: not scaled
  LAYOUT_MAIN_Y = 200,
  LAYOUT_LIST_X = 45,  // the keyword list's first place (then centred)
  LAYOUT_LIST_Y = 35,
  LAYOUT_LIST_WIDTH = 250,
  LAYOUT_LIST_HEIGHT = 200,  // with its drop-down part
  // The keyword list's field (closed) is as high as a page's single-line
  // field: 12 dialog units of the pages' font, which it also takes.
  LAYOUT_LIST_FIELD_DLU = 12,
  LAYOUT_PAGE_Y_EXTRA = 16,  // y = (ch - ph + 16) / 2 + 15
  LAYOUT_PAGE_Y_OFFSET = 15,
  // The toolbar's cells: 16 by 16 below 144 DPI, 32 by 32 from 144 on.
  LAYOUT_TOOLBAR_CELL = 16,
  LAYOUT_TOOLBAR_LARGE_DPI = 144
};

struct LayoutSize {
  long cx, cy;
};
struct LayoutPoint {
  long x, y;
};

// a * b / c rounded half away from zero, as MulDiv (c > 0).
long Layout_MulDiv(long a, long b, long c);
// A 96-DPI figure at dpi: Layout_MulDiv(pixels, dpi, 96); dpi 96 or less
// than 1 leaves it as it is.
long Layout_Scale(long pixels, int dpi);
// Dialog units to pixels for base units baseX by baseY, as MapDialogRect:
// x * baseX / 4 and y * baseY / 8, rounded.
LayoutSize Layout_DialogToPixels(long cx, long cy, int baseX, int baseY);
// The main window's outer size for a WWW page of pw by ph pixels: pw + 60s
// by ph + 145s, but never narrower than minWidth (the toolbar's buttons
// plus the window frame, so that every button shows: at 192 DPI the
// toolbar's cells double while the page may grow by less, the dialog font
// being a bitmap face of fixed sizes; at 96 DPI the page is the wider).
LayoutSize Layout_MainSize(long pw, long ph, int dpi, long minWidth = 0);
// Where a page of pw by ph stands in a client area of cw by ch:
// x = (cw - pw) / 2, y = (ch - ph + 16s) / 2 + 15s (s the DPI scale; the
// divisions truncate toward zero).
LayoutPoint Layout_PagePlace(long cw, long ch, long pw, long ph, int dpi);
// The keyword list's left edge, centred in a client width of cw.
long Layout_ListLeft(long cw, long listWidth);
// The keyword list's outer height, closed, for the pages' font of base
// height baseY (at 96 DPI 13: 20 pixels; at 192 DPI 20: 30), as a page's
// single-line field of 12 dialog units.
long Layout_ListFieldHeight(int baseY);
// The toolbar's cell size at dpi (16 or 32).
int Layout_ToolbarCell(int dpi);

// A page as the fit below sees it: its height and the top and bottom of
// its controls inside it, in pixels.
struct LayoutPageSpan {
  long height, top, bottom;
};
// The smallest client height, ch or more, at which every page placed by
// Layout_PagePlace keeps its controls below listBottom and above a status
// bar of statusHeight at the client's bottom. Where the frame, the list or
// the status bar do not grow with the DPI as the 145 pixels around the WWW
// page assume (Wine keeps them at the system DPI), the window grows by
// what they take more; where they do (Windows), ch is the answer.
long Layout_ClientHeightToFit(long ch, int dpi, long listBottom,
                              long statusHeight, const LayoutPageSpan *pages,
                              int count);

#endif
