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
// The system DPI, read once when the main window's children are made (the
// program is system-DPI-aware: its manifest says so).
extern int SystemDpi;

#endif
