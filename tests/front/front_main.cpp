// The front-end layer's own test program: the Win32 front ends of
// accounts/, sections/, extras/ and base/, linked whole and without app/,
// so that a call from any of them up into app/ does not link. Its main
// window is a plain one of its own, with the keyword list and the nine
// pages the sections need; the session talks to a recording view instead of
// the program's main window (tests/front/session_test.cpp).
#include "base/app_windows_win.h"
#include "sections/page_windows_win.h"
#include "tests/dialog_answerer_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// Closing is the shut-down's business, which this program does not have:
// a close asked for (a fatal error) is noted and the window stays.
int g_closes = 0;

LRESULT CALLBACK FrontHost_Proc(HWND window, UINT message, WPARAM wParam,
                                LPARAM lParam) {
  if (message == WM_CLOSE) {
    ++g_closes;
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

bool FrontHost_Create() {
  AppInstance = GetModuleHandleA(nullptr);
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = FrontHost_Proc;
  wc.hInstance = AppInstance;
  wc.lpszClassName = "QuorvaneFrontTests";
  if (RegisterClassExA(&wc) == 0) return false;
  MainWindow = CreateWindowExA(0, wc.lpszClassName, "Quorvane.exe",
                               WS_OVERLAPPEDWINDOW, 100, 100, 500, 600, nullptr,
                               nullptr, AppInstance, nullptr);
  if (MainWindow == nullptr) return false;
  KeywordList = CreateWindowExA(
      0, "COMBOBOX", "",
      WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 45, 35, 250,
      200, MainWindow, nullptr, AppInstance, nullptr);
  Page_CreateAll(PageHost{nullptr, nullptr});
  ShowWindow(MainWindow, SW_SHOW);
  return KeywordList != nullptr;
}

}  // namespace

int FrontHost_CloseRequests() { return g_closes; }

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!FrontHost_Create()) {
    std::fprintf(stderr, "the test window could not be created\n");
    return 2;
  }
  Gui_StartAnswerer();
  return RUN_ALL_TESTS();
}
