// The entry point's work: one copy only, start-up, the message loop (the
// shut-down is in app_shutdown_win.h).
#ifndef QUORVANE_APP_APP_MAIN_WIN_H
#define QUORVANE_APP_APP_MAIN_WIN_H

#include <windows.h>

// WinMain: one copy only, the main window, start-up, the message loop.
int App_Main(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine,
             int nCmdShow);
// The start-up sequence: App_StartupWindows, then App_StartupAccount.
void App_Startup();

// The pieces App_Main and App_Startup are made of (the in-process tests
// run them one by one).
// Keeps hInstance, registers the class, creates the main window with menu
// 101, loads accelerator table 145. False when the window could not be
// created.
bool App_CreateMainWindow(HINSTANCE hInstance);
// Start-up up to the registry: option flags and state cleared, common
// controls, the children (the window shows), the notification-area icon,
// the engine, the section commands greyed.
void App_StartupWindows();
// code4init and the two settings the program relies on: a table that
// cannot be opened yields null silently, and d4create replaces a file.
void App_StartEngine();
// Start-up from the registry on: the program's directory checked, the
// registry opened or created, the first account chosen and unlocked (or
// created), its WWW section shown.
void App_StartupAccount();

// Offers one message to the accelerators and the pages' dialog keys;
// true when one of them took it, otherwise it is translated and
// dispatched here and false is returned.
bool App_HandleMessage(MSG *msg);
// Runs the message loop until WM_QUIT; returns its wParam.
int App_RunMessageLoop();

#endif
