// The GUI test harness: dialog answerer, message pump, program directory
// per test, screenshots and menu/toolbar probes.
#include "tests/gui/gui_support.h"

#include "accounts/account_dialogs_win.h"
#include "accounts/login_delay.h"
#include "accounts/session_win.h"
#include "app/app_main_win.h"
#include "app/main_window_win.h"
#include "app/commands_win.h"
#include "app/tray_win.h"
#include "base/app_directory.h"
#include "base/app_state.h"
#include "base/app_windows_win.h"
#include "base/field_limit_win.h"
#include "resources/resource.h"
#include "accounts/session_win.h"

#include <commctrl.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

bool QuitSeen = false;

// Gives (UINT)-1 when the menu has no such command; callers must test for that before looking at
// bits.
UINT MenuState(int commandId) {
  return GetMenuState(GetMenu(MainWindow), commandId, MF_BYCOMMAND);
}

}  // namespace

// Makes at least one pass, even for 0 ms. The time is checked only once the queue is empty, so a
// message that opens a modal dialog holds the pump until that dialog closes.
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
    // The high bit marks the key as down in this thread's key table, where accelerator translation
    // looks. It must stay set until the pump below has handled the key press.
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
  // The two top bits mark the key as previously down and now released.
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
  // A rectangle of 4 by 8 dialog units maps to exactly one base unit each way: base units of 6 x
  // 13 give right 6 and bottom 13.
  RECT unit = {0, 0, 4, 8};
  MapDialogRect(dialog, &unit);
  // TrueType is tested first because such fonts can carry the vector bit too.
  const char *kind = (metrics.tmPitchAndFamily & TMPF_TRUETYPE) != 0
                         ? "TrueType"
                     : (metrics.tmPitchAndFamily & TMPF_VECTOR) != 0 ? "outline"
                                                                     : "bitmap";
  return std::string("face ") + face + " (" + kind + "), height " +
         std::to_string(metrics.tmHeight) + " px, base units " +
         std::to_string(unit.right) + " x " + std::to_string(unit.bottom) +
         ", " + std::to_string(dpi) + " dpi";
}

namespace {

// A picture of the screen's pixels, bottom row first as a DIB keeps them.
struct Picture {
  int width = 0, height = 0;
  std::string pixels;  // 24 bits a pixel, rows padded to four bytes
  COLORREF At(int x, int y) const {
    const size_t stride = ((static_cast<size_t>(width) * 3 + 3) / 4) * 4;
    const size_t row = static_cast<size_t>(height - 1 - y) * stride;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(
        pixels.data() + row + static_cast<size_t>(x) * 3);
    return RGB(p[2], p[1], p[0]);
  }
};

BITMAPINFOHEADER PictureHeader(int w, int h) {
  BITMAPINFOHEADER info = {};
  info.biSize = sizeof info;
  info.biWidth = w;
  info.biHeight = h;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  return info;
}

// The pixels of a rectangle of dc.
Picture Capture(HDC source, int x, int y, int w, int h) {
  Picture picture;
  picture.width = w;
  picture.height = h;
  HDC memory = CreateCompatibleDC(source);
  HBITMAP bitmap = CreateCompatibleBitmap(source, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, w, h, source, x, y, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFOHEADER info = PictureHeader(w, h);
  picture.pixels.assign(((static_cast<size_t>(w) * 3 + 3) / 4) * 4 * h, '\0');
  GetDIBits(memory, bitmap, 0, h, &picture.pixels[0],
            reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  return picture;
}

// Where the caption buttons stand, in window coordinates: the right end of
// the strip above the client area (the frame left out).
RECT CaptionButtons(HWND window) {
  RECT outer = {0, 0, 0, 0};
  GetWindowRect(window, &outer);
  POINT client = {0, 0};
  ClientToScreen(window, &client);
  const int frame = GetSystemMetrics(SM_CXFIXEDFRAME);
  const int width = outer.right - outer.left;
  const int buttons = 3 * GetSystemMetrics(SM_CXSIZE) + frame;
  RECT r;
  r.left = width > buttons + frame ? width - frame - buttons : 0;
  r.right = width - frame;
  r.top = frame;
  r.bottom = client.y - outer.top;
  if (r.bottom - r.top > GetSystemMetrics(SM_CYCAPTION))
    r.bottom = r.top + GetSystemMetrics(SM_CYCAPTION);
  return r;
}

// The rectangles, in window coordinates, that other windows standing above
// window cover (a menu, a tip, a dialog): the screen shows them there.
std::vector<RECT> CoveredParts(HWND window) {
  RECT outer = {0, 0, 0, 0};
  GetWindowRect(window, &outer);
  std::vector<RECT> covered;
  for (HWND above = GetWindow(window, GW_HWNDPREV); above != nullptr;
       above = GetWindow(above, GW_HWNDPREV)) {
    RECT r = {0, 0, 0, 0};
    if (!IsWindowVisible(above) || !GetWindowRect(above, &r)) continue;
    OffsetRect(&r, -outer.left, -outer.top);
    covered.push_back(r);
  }
  return covered;
}

bool Covered(const std::vector<RECT> &covered, int x, int y) {
  const POINT p = {x, y};
  for (const RECT &r : covered)
    if (PtInRect(&r, p)) return true;
  return false;
}

// Whether the picture (of window, at its place on the screen) has the
// window's size and shows the window as its own surface holds it now: its
// caption buttons (where it has a caption), and every pixel that no other
// window covers.
bool PictureMatches(const Picture &picture, HWND window, std::string *why) {
  RECT outer = {0, 0, 0, 0};
  GetWindowRect(window, &outer);
  const int w = outer.right - outer.left, h = outer.bottom - outer.top;
  if (picture.width != w || picture.height != h) {
    *why = "the picture is " + std::to_string(picture.width) + " x " +
           std::to_string(picture.height) + ", the window " +
           std::to_string(w) + " x " + std::to_string(h);
    return false;
  }
  // A window without a caption (a child: the toolbar) is matched by its
  // pixels alone.
  const bool captioned =
      (GetWindowLongA(window, GWL_STYLE) & WS_CAPTION) == WS_CAPTION;
  RECT buttons = {0, 0, 0, 0};
  if (captioned) {
    buttons = CaptionButtons(window);
    if (buttons.right <= buttons.left || buttons.bottom <= buttons.top) {
      *why = "the window shows no caption buttons";
      return false;
    }
  }
  HDC own = GetWindowDC(window);
  const Picture live = Capture(own, 0, 0, w, h);
  ReleaseDC(window, own);
  const std::vector<RECT> covered = CoveredParts(window);
  int buttonsDiffer = 0, restDiffer = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (picture.At(x, y) == live.At(x, y)) continue;
      const POINT p = {x, y};
      if (PtInRect(&buttons, p))
        ++buttonsDiffer;
      else if (!Covered(covered, x, y))
        ++restDiffer;
    }
  if (buttonsDiffer == 0 && restDiffer == 0) return true;
  *why = std::to_string(buttonsDiffer) + " pixels of the caption buttons and " +
         std::to_string(restDiffer) + " others differ from the window";
  return false;
}

BOOL CALLBACK RedrawThreadWindow(HWND window, LPARAM) {
  if (IsWindowVisible(window))
    RedrawWindow(window, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN |
                     RDW_UPDATENOW);
  return TRUE;
}

// Paints every window of the thread (the one pictured and what stands over
// it: a menu, a tip) completely, then lets the painted surfaces reach the
// screen: Wine puts them there when the thread waits for messages.
void PaintCompletely() {
  EnumThreadWindows(GetCurrentThreadId(), RedrawThreadWindow, 0);
  GdiFlush();
  MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
}

bool ReadPicture(const std::string &path, Picture *picture) {
  FILE *in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  bool ok = std::fread(&file, sizeof file, 1, in) == 1 &&
            std::fread(&info, sizeof info, 1, in) == 1 &&
            file.bfType == 0x4D42 && info.biBitCount == 24 &&
            info.biWidth > 0 && info.biHeight > 0;
  if (ok) {
    picture->width = info.biWidth;
    picture->height = info.biHeight;
    picture->pixels.assign(
        ((static_cast<size_t>(info.biWidth) * 3 + 3) / 4) * 4 * info.biHeight,
        '\0');
    ok = std::fseek(in, static_cast<long>(file.bfOffBits), SEEK_SET) == 0 &&
         std::fread(&picture->pixels[0], picture->pixels.size(), 1, in) == 1;
  }
  std::fclose(in);
  return ok;
}

}  // namespace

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

  // Taken once the screen shows the window as it painted itself: a picture
  // taken sooner shows whatever stood there before (a half-drawn dialog).
  Picture picture;
  bool complete = false;
  std::string why;
  for (int attempt = 0; attempt < 50 && !complete; ++attempt) {
    if (attempt > 0) Sleep(20);
    PaintCompletely();
    HDC screen = GetDC(nullptr);
    picture = Capture(screen, r.left, r.top, w, h);
    ReleaseDC(nullptr, screen);
    complete = PictureMatches(picture, window, &why);
  }
  if (!complete) {
    std::printf("screenshot %s: never complete (%s)\n", name.c_str(),
                why.c_str());
    return std::string();
  }

  BITMAPINFOHEADER info = PictureHeader(w, h);
  BITMAPFILEHEADER file = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + static_cast<DWORD>(picture.pixels.size());
  FILE *out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) return std::string();
  bool ok =
      std::fwrite(&file, sizeof file, 1, out) == 1 &&
      std::fwrite(&info, sizeof info, 1, out) == 1 &&
      std::fwrite(picture.pixels.data(), picture.pixels.size(), 1, out) == 1;
  ok = std::fclose(out) == 0 && ok;
  return ok ? path : std::string();
}

bool Gui_ScreenshotMatches(const std::string &path, HWND window,
                           std::string *why) {
  Picture picture;
  if (!ReadPicture(path, &picture)) {
    *why = "no picture at " + path;
    return false;
  }
  return PictureMatches(picture, window, why);
}

bool Gui_MenuEnabled(int commandId) {
  UINT state = MenuState(commandId);
  return state != static_cast<UINT>(-1) &&
         (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

bool Gui_MenuChecked(int commandId) {
  UINT state = MenuState(commandId);
  // Without the first test, the -1 for an unknown command, with all bits set, would read as
  // checked.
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
  // Each test is a run of its own: no wrong password of another counts.
  LoginDelay_ForgetRun();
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
  FieldLimit_Dismiss();  // a notice stands no longer than its test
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
  // Every message box and dialog of the program stands over the window it
  // belongs to, which waits beneath it.
  for (const SeenDialog &s : Gui_OwnerlessSeen())
    ADD_FAILURE() << "\"" << s.caption << "\" has no owner: " << s.text;
  Gui_ResetAnswerer();
  App_SetDirectoryOverride(nullptr);
  if (!appDir_.empty()) Gui_RemoveTree(appDir_);
}

void GuiTest::StartFirstRun(const std::string &name,
                            const std::string &password) {
  DialogAction action;
  action.caption = "New User Account";
  action.texts = {{1008, name}, {1009, password}, {1010, password}};
  // Queued before start-up begins, because the call below shows the dialog and waits there for its
  // answer.
  Gui_Expect(action);
  App_StartupAccount();
}

// Only one answer is queued, so a second prompt would be dismissed as unasked and fail the test in
// TearDown.
void GuiTest::StartWithLogin(const std::string &password) {
  DialogAction action;
  action.caption = "Account Password";
  action.texts = {{1013, password}};
  Gui_Expect(action);
  App_StartupAccount();
}

long Gui_CutDbfRecords(const std::string &path, long records) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[12] = {};
  if (!in.read(reinterpret_cast<char *>(head), sizeof head)) return -1;
  in.close();
  unsigned long stored = 0;
  for (int i = 7; i >= 4; --i) stored = stored << 8 | head[i];
  const long count = static_cast<long>(stored);
  const long header = head[8] | head[9] << 8;
  const long length = head[10] | head[11] << 8;
  if (count < records) return count;
  std::error_code error;
  std::filesystem::resize_file(
      path, static_cast<std::uintmax_t>(header + (count - records) * length),
      error);
  return error ? -1 : count;
}
