// The entry point's work, start-up and shut-down.
#ifndef QUORVANE_APP_APP_MAIN_WIN_H
#define QUORVANE_APP_APP_MAIN_WIN_H

#include <windows.h>

int App_Main(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
             int nCmdShow);
void App_Startup();
void App_Shutdown();

#endif
