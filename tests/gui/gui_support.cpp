// The GUI test harness: dialog answerer, message pump, program directory
// per test, screenshots and menu/toolbar probes.
#include "tests/gui/gui_support.h"

#include "accounts/account_dialogs_win.h"
#include "accounts/session_win.h"
#include "app/app_main_win.h"
#include "app/main_window_win.h"
#include "app/commands_win.h"
#include "app/tray_win.h"
#include "base/app_directory.h"
#include "base/app_state.h"
#include "base/app_windows_win.h"
#include "resources/resource.h"
#include "accounts/session_win.h"

#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>

namespace {

bool QuitSeen = false;

UINT MenuState(int commandId) {
  return GetMenuState(GetMenu(MainWindow), commandId, MF_BYCOMMAND);
}

}  // namespace

void Gui_Pump(int ms) {
  DWORD start = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        QuitSeen = true;
        continue;
      }
      App_HandleMessage(&msg);
    }
    Sleep(1);
  } while (GetTickCount() - start < static_cast<DWORD>(ms));
}

bool Gui_PumpUntil(const std::function<bool()> &done, int timeoutMs) {
  DWORD start = GetTickCount();
  while (!done()) {
    if (GetTickCount() - start >= static_cast<DWORD>(timeoutMs)) return false;
    Gui_Pump(5);
  }
  return true;
}

bool Gui_QuitSeen() { return QuitSeen; }
void Gui_ClearQuit() { QuitSeen = false; }

void Gui_PressKey(HWND window, UINT virtualKey, bool control) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  BYTE saved = keys[VK_CONTROL];
  if (control) {
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
  }
  UINT scan = MapVirtualKeyA(virtualKey, 0);
  PostMessageA(window, WM_KEYDOWN, virtualKey, 1 | (scan << 16));
  Gui_Pump(30);
  if (control) {
    GetKeyboardState(keys);
    keys[VK_CONTROL] = saved;
    SetKeyboardState(keys);
  }
  PostMessageA(window, WM_KEYUP, virtualKey, 1 | (scan << 16) | 0xC0000000u);
  Gui_Pump(30);
}

std::string Gui_ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of('\\') + 1);
}

std::string Gui_ItemText(HWND dialog, int id) {
  HWND item = GetDlgItem(dialog, id);
  return item != nullptr ? Gui_WindowText(item) : std::string();
}

std::string Gui_FontReport(HWND dialog) {
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(dialog, WM_GETFONT, 0, 0));
  HDC dc = GetDC(dialog);
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  char face[LF_FACESIZE] = {0};
  GetTextFaceA(dc, sizeof face, face);
  TEXTMETRICA metrics;
  std::memset(&metrics, 0, sizeof metrics);
  GetTextMetricsA(dc, &metrics);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  if (old != nullptr) SelectObject(dc, old);
  ReleaseDC(dialog, dc);
  RECT unit = {0, 0, 4, 8};
  MapDialogRect(dialog, &unit);
  const char *kind = (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0
                         ? "TrueType"
                     : (metrics.tmPitchAndFamily & TMPF_VECTOR) != 0 ? "outline"
                                                                     : "bitmap";
  return std::string("face ") + face + " (" + kind + "), height " +
         std::to_string(metrics.tmHeight) + " px, base units " +
         std::to_string(unit.right) + " x " + std::to_string(unit.bottom) +
         ", " + std::to_string(dpi) + " dpi";
}

std::string Gui_SaveScreenshot(HWND window, const std::string &name) {
  RECT r;
  if (!GetWindowRect(window, &r)) return std::string();
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return std::string();
  // At another DPI than 96 the pictures go beside the 96-DPI ones.
  HDC screenDc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screenDc, LOGPIXELSY);
  ReleaseDC(nullptr, screenDc);
  // A run of its own (the high-contrast one) names its folder.
  const char *own = std::getenv("QV_SCREENSHOTS");
  std::string folder = Gui_ProgramFolder() +
                       (own != nullptr && *own != '\0' ? own : "screenshots");
  if (own == nullptr && dpi != 96) folder += "-" + std::to_string(dpi) + "dpi";
  CreateDirectoryA(folder.c_str(), nullptr);
  std::string path = folder + "\\" + name + ".bmp";

  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  SelectObject(memory, old);

  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = w;
  info.biHeight = h;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  DWORD stride = ((w * 3 + 3) / 4) * 4;
  std::string pixels(stride * h, '\0');
  GetDIBits(memory, bitmap, 0, h, &pixels[0],
            reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);

  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels.size());
  FILE *out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return std::string();
  bool ok = std::fwrite(&file, sizeof file, 1, out) == 1 &&
            std::fwrite(&info, sizeof info, 1, out) == 1 &&
            std::fwrite(pixels.data(), pixels.size(), 1, out) == 1;
  ok = std::fclose(out) == 0 && ok;
  return ok ? path : std::string();
}

bool Gui_MenuEnabled(int commandId) {
  UINT state = MenuState(commandId);
  return state != static_cast<UINT>(-1) &&
         (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

bool Gui_MenuChecked(int commandId) {
  UINT state = MenuState(commandId);
  return state != static_cast<UINT>(-1) && (state & MF_CHECKED) != 0;
}

bool Gui_ButtonEnabled(int commandId) {
  return SendMessageA(Toolbar, TB_ISBUTTONENABLED, commandId, 0) != 0;
}

bool Gui_ButtonPressed(int commandId) {
  return SendMessageA(Toolbar, TB_ISBUTTONCHECKED, commandId, 0) != 0;
}

void GuiTest::SetUp() {
  Gui_ResetAnswerer();
  Gui_ClearQuit();
  Session_Begin();
  appDir_ = Gui_MakeProgramDir();
  ASSERT_FALSE(appDir_.empty());
  App_SetDirectoryOverride(appDir_.c_str());
  if (Engine.state == nullptr) App_StartEngine();
  AccountsTable = nullptr;
  SetWindowTextA(MainWindow, "Quorvane.exe");
  ShowWindow(MainWindow, SW_SHOW);
  ShowWindow(MainWindow, SW_RESTORE);
  Tray_AddIcon(AppInstance, MainWindow, IDI_QUORVANE);  // after a close
  for (int id = 86; id <= 94; ++id)
    SendMessageA(Toolbar, TB_CHECKBUTTON, id, MAKELONG(0, 0));
  Menu_DisableSectionCommands();
  Gui_Pump(10);
}

void GuiTest::TearDown() {
  Gui_Pump(10);
  Account_Close();
  if (Engine.state != nullptr) code4closeAll(&Engine);
  AccountsTable = nullptr;
  CurrentAccount = ACCOUNT_NONE;
  CurrentSection = 'V';
  Gui_Pump(10);
  EXPECT_EQ(Gui_PendingActions(), 0u) << "scripted dialogs never came";
  for (const SeenDialog &s : Gui_Seen())
    EXPECT_TRUE(s.expected)
        << "unasked dialog \"" << s.caption << "\": " << s.text;
  Gui_ResetAnswerer();
  App_SetDirectoryOverride(nullptr);
  if (!appDir_.empty()) Gui_RemoveTree(appDir_);
}

void GuiTest::StartFirstRun(const std::string &name,
                            const std::string &password) {
  DialogAction action;
  action.caption = "New User Account";
  action.texts = {{1008, name}, {1009, password}, {1010, password}};
  Gui_Expect(action);
  App_StartupAccount();
}

void GuiTest::StartWithLogin(const std::string &password) {
  DialogAction action;
  action.caption = "Account Password";
  action.texts = {{1013, password}};
  Gui_Expect(action);
  App_StartupAccount();
}
