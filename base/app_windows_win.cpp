// Storage of the process-wide window handles.
#include "base/app_windows_win.h"

#include "base/main_layout.h"

HINSTANCE AppInstance = nullptr;
HWND MainWindow = nullptr;
HWND Toolbar = nullptr;
HWND KeywordList = nullptr;
HWND StatusBar = nullptr;
HACCEL Accelerators = nullptr;
HANDLE InstanceMutex = INVALID_HANDLE_VALUE;
int WindowDpi = LAYOUT_BASE_DPI;
