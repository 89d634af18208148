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

#endif
