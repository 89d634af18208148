// The children of the main window: the toolbar, the keyword list, the
// status bar and the nine section pages.
#ifndef QUORVANE_APP_MAIN_CHILDREN_WIN_H
#define QUORVANE_APP_MAIN_CHILDREN_WIN_H

#include "app/app_state.h"

#include <windows.h>

// Creates toolbar, keyword list, status bar and the nine pages, in that
// order; shows the main window. Called once by App_Startup.
void Main_CreateChildren();
// Creates one section's page, hidden and read-only, centred in the main
// window (the WWW page also sizes the main window).
void Page_Create(SectionCode section);
// The dialog template templateId in the program's resources.
LPCDLGTEMPLATEA Page_LoadTemplate(int templateId);
// Centres the keyword list left to right in the window's client area.
void Main_CentreKeywordList(HWND window, HWND list);
// The dialog procedure of the serial numbers page.
INT_PTR CALLBACK SerialPage_DialogProc(HWND page, UINT message, WPARAM wParam,
                                       LPARAM lParam);
// A section's page; null for a code that names no section or a page not
// created yet.
HWND Page_Window(SectionCode code);
// Where a page of pw by ph pixels stands in a client area of cw by ch, at
// the system DPI read by Main_CreateChildren (app/main_layout.h).
POINT Page_Place(int cw, int ch, int pw, int ph);

#endif
