// The DPI of a window and the fonts that follow it, through the calls of
// Windows 10 where it has them (GetDpiForWindow, SystemParametersInfoForDpi)
// and the system DPI before it.
#ifndef QUORVANE_BASE_WINDOW_DPI_WIN_H
#define QUORVANE_BASE_WINDOW_DPI_WIN_H

#include <windows.h>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif
#ifndef WM_GETDPISCALEDSIZE
#define WM_GETDPISCALEDSIZE 0x02E4
#endif

// The system DPI (the screen's when the session began).
int Dpi_OfSystem();
// The window's DPI: that of the screen it stands on for a per-monitor
// aware program on Windows 10, the system DPI before it.
int Dpi_OfWindow(HWND window);
// Tells Windows (10, version 1703 on) that the program lays the dialog out
// again itself when its DPI changes: a page, which the main window places
// and lays out at each new DPI, is not scaled a second time.
void Dpi_LayOutDialogOurselves(HWND dialog);
// A new font for the status bar at dpi (the system's status bar font);
// null when it cannot be made. The caller deletes it.
HFONT Dpi_CreateStatusFont(int dpi);

#endif
