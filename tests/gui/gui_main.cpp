// The in-process GUI test program: the real window class, main window,
// menu, accelerators and children from the real resources, then every test
// on this, the GUI thread.
#include "app/app_main_win.h"
#include "app/app_shutdown_win.h"
#include "base/app_windows_win.h"
#include "tests/gui/gui_support.h"

#include <windows.h>

#include <gtest/gtest.h>

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  if (!App_CreateMainWindow(GetModuleHandleA(nullptr))) {
    std::fprintf(stderr, "the main window could not be created\n");
    return 2;
  }
  Gui_StartAnswerer();
  App_StartupWindows();
  Gui_Pump(50);
  int result = RUN_ALL_TESTS();
  App_Shutdown();
  return result;
}
