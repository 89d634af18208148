// The process-wide window handles and Win32 resources (one of each).
#ifndef QUORVANE_BASE_APP_WINDOWS_WIN_H
#define QUORVANE_BASE_APP_WINDOWS_WIN_H

#include <windows.h>

extern HINSTANCE AppInstance;  // for every resource load
extern HWND MainWindow;
extern HWND Toolbar;
extern HWND KeywordList;
extern HWND StatusBar;
extern HACCEL Accelerators;   // null when the table could not be loaded
extern HANDLE InstanceMutex;  // INVALID_HANDLE_VALUE once closed
// The main window's DPI, which the layout's figures, the toolbar's strip
// and the pages' font follow: read when its children are made, and set
// again when the window moves to a screen of another scale (WM_DPICHANGED;
// the program is per-monitor DPI aware, its manifest says so).
extern int WindowDpi;

#endif
