// The nine section pages as windows: created once at start-up, kept for
// the whole run, placed in the main window.
#ifndef QUORVANE_SECTIONS_PAGE_WINDOWS_WIN_H
#define QUORVANE_SECTIONS_PAGE_WINDOWS_WIN_H

#include "base/app_state.h"
#include "sections/live_section_win.h"

#include <windows.h>

// What the main window does around its first page, the WWW page: fitTo
// sizes the main window to the page before the page is placed in it, and
// shown runs once the page is placed and hidden. Either may be null.
struct PageHost {
  void (*fitTo)(HWND firstPage);
  void (*shown)();
};

// Creates the nine pages in the order of the section rows.
void Page_CreateAll(const PageHost &host);
// Creates one section's page, hidden and read-only, centred in the main
// window (around the WWW page the host's steps run).
void Page_Create(SectionCode section, const PageHost &host);
// A section's page; null for a code that names no section or a page not
// created yet.
HWND Page_Window(SectionCode code);
// Shows or hides the section's page.
void Page_Show(const LiveSection &section, bool shown);
// Offers a message to the pages' dialog keys; true when a page took it.
bool Page_IsDialogMessage(MSG *msg);
// The dialog template templateId in the program's resources.
LPCDLGTEMPLATEA Page_LoadTemplate(int templateId);
// The client size a section's page has at dpi, worked out from its
// template as the dialog manager does (the template's font at that DPI
// gives the base units); 0 by 0 when it cannot be told.
SIZE Page_ExpectedSize(SectionCode code, int dpi);
// The main window has moved to a screen of dpi: each page that does not
// have its size at that DPI yet (Windows lays out a per-monitor aware
// dialog again itself; Wine does not) takes the template's font at dpi and
// every control its place from the template at the new base units.
void Page_ApplyDpi(int dpi);
// The font the controls of page have now and its base units' height in
// pixels (after Page_ApplyDpi the page's own WM_GETFONT and MapDialogRect
// still tell of the DPI it was made at).
HFONT Page_CurrentFont(HWND page, int *baseY);
// Places every page in the main window's client area (Page_Place).
void Page_PlaceAll();
// Where a page of pw by ph pixels stands in a client area of cw by ch, at
// the main window's DPI (WindowDpi).
POINT Page_Place(int cw, int ch, int pw, int ph);
// The dialog procedure of every page: a text that a field's limit cut is
// told (FieldLimit_Tell); everything else is the default dialog handling.
INT_PTR CALLBACK Page_DialogProc(HWND page, UINT message, WPARAM wParam,
                                 LPARAM lParam);
// The dialog procedure of the serial numbers page: the same, and the
// Product field's border painted again.
INT_PTR CALLBACK SerialPage_DialogProc(HWND page, UINT message, WPARAM wParam,
                                       LPARAM lParam);

#endif
