// The main window: its class and its window procedure.
#ifndef QUORVANE_APP_MAIN_WINDOW_WIN_H
#define QUORVANE_APP_MAIN_WINDOW_WIN_H

#include <windows.h>
#include <commctrl.h>

// Registers the window class "Quorvane.exe"; 0 on failure.
ATOM Main_RegisterClass(HINSTANCE hInstance);
// Creates the (hidden) main window of that class with menu 101, at its
// place on the screen and in the size the WWW page is expected to give it
// (Main_ExpectedSize; Main_CreateChildren fits it to the page made), and
// keeps it in MainWindow; null on failure.
HWND Main_CreateWindow(HINSTANCE hInstance);

LRESULT CALLBACK Main_WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                 LPARAM lParam);
// Tab (Shift+Tab) on the keyword list goes to the first (last) field of
// the page shown: true when it took the key.
bool Main_KeywordListKey(const MSG *msg);
// Keeps the status bar along the bottom edge of a client area of
// LOWORD(lParam) by HIWORD(lParam).
void Main_PlaceStatusBar(WPARAM wParam, LPARAM lParam);
// A keyword chosen (or an accelerator's command done): the page is stored,
// then the record whose keyword KeywordList has selected is shown.
void Main_ShowSelectedRecord();
// Fills a tooltip request from the table of toolbar tips.
void Main_TooltipText(LPTOOLTIPTEXTA request);
// The tip of a toolbar command id; null for an id without one.
const char *Main_TooltipFor(UINT_PTR commandId);
// The words the blank page shows while the account is locked (a click on
// the page, or Ctrl+L, asks for the password).
#define MAIN_LOCKED_TEXT "Locked. Press Ctrl+L or click here to unlock."
// The blank page: the client area between the keyword list and the status
// bar.
RECT Main_BlankPage();
// Paints the main window: nothing but the class background, and while the
// account is locked MAIN_LOCKED_TEXT centred on the blank page.
void Main_Paint(HWND hwnd);
// How many of the section pages had been made when the main window first
// painted (-1 before it has): the window is painted as soon as the WWW
// page is made, before the other eight, so that no one looks at an
// unpainted window while they are made.
int Main_PagesAtFirstPaint();

#endif
