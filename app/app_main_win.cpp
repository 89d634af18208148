// The entry point: for now it only lets one copy run and ends.
#include "app/app_main_win.h"

int App_Main(HINSTANCE, HINSTANCE, LPSTR, int) {
  HANDLE mutex = CreateMutexA(nullptr, TRUE, "Quorvane.exe");
  if (GetLastError() != 0) return 0;
  App_Startup();
  App_Shutdown();
  if (mutex != nullptr) CloseHandle(mutex);
  return 0;
}

void App_Startup() {}

void App_Shutdown() {}
