// Storage of the process-wide window handles.
#include "app/app_windows_win.h"

HINSTANCE AppInstance = nullptr;
HWND MainWindow = nullptr;
HWND Toolbar = nullptr;
HWND KeywordList = nullptr;
HWND StatusBar = nullptr;
HACCEL Accelerators = nullptr;
HANDLE InstanceMutex = INVALID_HANDLE_VALUE;
