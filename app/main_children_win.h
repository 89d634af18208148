// The children of the main window: the toolbar, the keyword list and the
// status bar; then the nine section pages (sections/page_windows_win.h).
#ifndef QUORVANE_APP_MAIN_CHILDREN_WIN_H
#define QUORVANE_APP_MAIN_CHILDREN_WIN_H

#include "base/app_state.h"

#include <windows.h>

// Creates toolbar, keyword list, status bar and the nine pages, in that
// order; shows the main window. Called once by App_Startup.
void Main_CreateChildren();
// The main window's outer size as the WWW page's template will make it
// (the toolbar's width aside), for the window to be made in it: a change of
// the hidden window's size costs Wine some 15 ms. 380 by 450 when the
// page's size cannot be told.
SIZE Main_ExpectedSize();
// Centres the keyword list left to right in the window's client area.
void Main_CentreKeywordList(HWND window, HWND list);
// The main window's outer size at dpi as the layout makes it (the WWW
// page's template at that DPI, plus the layout's margins; the toolbar's
// width aside): what it answers WM_GETDPISCALEDSIZE with. 0 by 0 when the
// page's size cannot be told.
SIZE Main_SizeAtDpi(int dpi);
// The window has moved to a screen of dpi (WM_DPICHANGED): the children
// take their sizes and fonts at that DPI, the window the suggested
// rectangle (when given; grown where the page or toolbar needs more), and
// everything is placed again.
void Main_ApplyDpi(int dpi, const RECT *suggested);
// Places the toolbar, keyword list, pages and status bar in the window's
// client area by the layout's figures at WindowDpi.
void Main_PlaceChildren();
// The system's colours have changed (WM_SYSCOLORCHANGE): the toolbar's
// images take the new ones and everything is drawn again.
void Main_OnSystemColours();

#endif
