// The Win32 entry point: everything happens in App_Main.
#include "app/app_main_win.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance,
                   LPSTR lpCmdLine, int nCmdShow) {
  return App_Main(hInstance, hPrevInstance, lpCmdLine, nCmdShow);
}
