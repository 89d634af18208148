// The main window: class, window procedure, tooltips, hiding in the
// notification area, and the message loop.
#include "app/main_window_win.h"

#include "app/app_main_win.h"
#include "app/app_shutdown_win.h"
#include "app/keeper_win.h"
#include "accounts/account_lock_win.h"
#include "app/main_children_win.h"
#include "app/commands_win.h"
#include "base/app_state.h"
#include "base/app_windows_win.h"
#include "base/capture_guard_win.h"
#include "base/main_layout.h"
#include "base/main_view_win.h"
#include "base/status_bar_win.h"
#include "base/trace_win.h"
#include "base/ui_seam.h"
#include "base/window_dpi_win.h"
#include "resources/resource.h"
#include "sections/page_store_win.h"
#include "sections/page_windows_win.h"
#include "sections/pages_win.h"
#include "sections/records_win.h"
#include "sections/save_failure.h"
#include "sections/section_catalog.h"

#include <cstring>

namespace {

const char kClassName[] = "Quorvane.exe";

// The control that had the keyboard focus when the window was last made
// inactive (a dialog or message box opened, another program was chosen):
// it gets the focus back when the window is active again.
HWND g_lastFocus = nullptr;

// Whether a section of an open account shows a page whose edit must be
// kept; after a fatal error nothing more is written.
bool Main_HasPageToKeep() {
  return !Session_Ending() && CurrentAccount != ACCOUNT_NONE &&
         CurrentSection != SECTION_NONE;
}

// The close box and Exit keep an edit in progress. When it cannot be
// stored one message tells why and asks whether to quit anyway; false
// keeps the program open on the record.
bool Main_StoreBeforeClose() {
  LiveSection *section = Live_Section(CurrentSection);
  if (!Main_HasPageToKeep() || section == nullptr) return true;
  const int failure = Page_TryStore(*section);
  if (failure == 0) return true;
  const std::string text = Save_QuitText(section->unsavedKeyword, failure);
  return Ui_MessageBox(text.c_str(), SAVE_FAILED_CAPTION,
                       UI_MB_YESNO | UI_MB_ICONWARNING) == UI_IDYES;
}

LRESULT Main_OnClose() {
  if (!Main_StoreBeforeClose()) return 0;
  App_Shutdown();
  return 0;
}

LRESULT Main_OnSize(WPARAM wParam, LPARAM lParam) {
  Main_PlaceStatusBar(wParam, lParam);
  if (wParam == SIZE_MINIMIZED) {
    ShowWindow(MainWindow, SW_HIDE);
    Lock_OnMinimise();
  }
  return 0;
}

LRESULT Main_OnNotify(LPARAM lParam) {
  const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
  if (header != nullptr && header->code == TTN_NEEDTEXTA && HideTips == 0)
    Main_TooltipText(reinterpret_cast<LPTOOLTIPTEXTA>(lParam));
  return 0;
}

// Where the keyboard goes when the window is active again: where it was,
// while that control is still there to type in; else the shown page's
// first field; else the window itself (the default handling).
bool Main_RestoreFocus() {
  HWND last = g_lastFocus;
  if (last != nullptr && IsWindow(last) && IsChild(MainWindow, last) &&
      IsWindowVisible(last) && IsWindowEnabled(last)) {
    SetFocus(last);
    return true;
  }
  HWND page = Page_Window(CurrentSection);
  if (CurrentAccount != ACCOUNT_NONE && page != nullptr &&
      IsWindowVisible(page)) {
    HWND first = GetNextDlgTabItem(page, nullptr, FALSE);
    if (first != nullptr) {
      SetFocus(first);
      return true;
    }
  }
  return false;
}

LRESULT Main_OnCommandMessage(HWND hwnd, WPARAM wParam) {
  const int refused = Main_OnCommand(hwnd, wParam);
  // A message box of no window's, once closed, leaves the keyboard to no
  // one: it goes back where it was.
  if (GetFocus() == nullptr && IsWindowVisible(MainWindow)) Main_RestoreFocus();
  if (Session_Ending() || refused != 0) return 0;
  // A high word of 1 is CBN_SELCHANGE from the keyword list (its control id
  // is 0, which no command uses) and also marks every accelerator's
  // command: after either, the page is stored first and the record the list
  // has selected shown; when it cannot be stored, the record stays shown
  // with the typing.
  if (HIWORD(wParam) == 1 && !Command_KeepsRecord(LOWORD(wParam)))
    Main_ShowSelectedRecord();
  return 0;
}

LRESULT Main_OnTrayCallback(HWND hwnd, UINT message, WPARAM wParam,
                            LPARAM lParam) {
  if (lParam == WM_LBUTTONDOWN) {
    ShowWindow(MainWindow, SW_SHOW);
    ShowWindow(MainWindow, SW_RESTORE);
    SetForegroundWindow(MainWindow);
    Lock_OnReturn();
  }
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The session ends whatever happens here: one attempt at storing the page,
// and nothing is asked.
LRESULT Main_OnEndSession(WPARAM wParam) {
  if (!wParam) return 0;
  if (Main_HasPageToKeep()) Page_Save(CurrentSection);
  App_Shutdown(true);
  return 0;
}

// The window has moved to a screen of another scale: the new DPI (both
// words of wParam are the same) and the rectangle Windows suggests.
LRESULT Main_OnDpiChanged(WPARAM wParam, LPARAM lParam) {
  const RECT *suggested = reinterpret_cast<const RECT *>(lParam);
  Main_ApplyDpi(LOWORD(wParam), suggested);
  return 0;
}

// Before a move to a screen of another scale, Windows asks what size the
// window will take there: the layout's at the new DPI.
LRESULT Main_OnGetDpiScaledSize(WPARAM wParam, LPARAM lParam) {
  SIZE *size = reinterpret_cast<SIZE *>(lParam);
  const SIZE scaled = Main_SizeAtDpi(static_cast<int>(wParam));
  if (size == nullptr || scaled.cx <= 0) return FALSE;
  *size = scaled;
  return TRUE;
}

LRESULT Main_OnActivate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const bool minimised = HIWORD(wParam) != 0;
  if (LOWORD(wParam) == WA_INACTIVE) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(hwnd, focus)) g_lastFocus = focus;
    return 0;
  }
  if (!minimised && Main_RestoreFocus()) return 0;
  return DefWindowProcA(hwnd, WM_ACTIVATE, wParam, lParam);
}

// The main window as the session sees it (base/main_view_win.h).
enum { TITLE_BUFFER_SIZE = 260 };

void MainView_ShowTitle(const char *title) {
  SetWindowTextA(MainWindow, title);
}

std::string MainView_Title() {
  char title[TITLE_BUFFER_SIZE] = {};
  GetWindowTextA(MainWindow, title, sizeof title);
  return title;
}

void MainView_PressSection(SectionCode code, bool pressed) {
  if (Toolbar != nullptr)
    SendMessageA(Toolbar, TB_CHECKBUTTON, code, MAKELONG(pressed ? 1 : 0, 0));
}

// While locked the window says so: the blank page tells how to unlock
// (Main_Paint), the empty keyword list is disabled, the status bar reads
// "Locked", and File, Lock reads Unlock.
void MainView_ShowLocked(bool locked) {
  if (KeywordList != nullptr) EnableWindow(KeywordList, locked ? FALSE : TRUE);
  Status_ShowResting();
  InvalidateRect(MainWindow, nullptr, TRUE);
  HMENU menu = GetMenu(MainWindow);
  if (menu == nullptr) return;
  ModifyMenuA(menu, IDM_LOCK, MF_BYCOMMAND | MF_STRING, IDM_LOCK,
              locked ? "&Unlock\tCtrl+L" : "&Lock\tCtrl+L");
  DrawMenuBar(MainWindow);
}

const MainView kMainView = {MainView_ShowTitle, MainView_Title,
                            MainView_PressSection, MainView_ShowLocked,
                            Commands_Refresh};

}  // namespace

ATOM Main_RegisterClass(HINSTANCE hInstance) {
  WNDCLASSEXA wc = {};
  wc.cbSize = sizeof wc;
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = Main_WindowProc;
  wc.hInstance = hInstance;
  wc.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
  wc.hIconSm = LoadIconA(hInstance, MAKEINTRESOURCEA(IDI_QUORVANE));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  // The system's face colour, as the pages' own, so that a high-contrast
  // scheme (or any other) paints the window as it paints the pages.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  return RegisterClassExA(&wc);
}

HWND Main_CreateWindow(HINSTANCE hInstance) {
  // Made where it stays, in the size its page will give it and with its
  // menu: moving, resizing or giving a menu to a window that exists costs
  // Wine a round of the window's geometry each (a move or a resize of the
  // hidden window about 15 ms).
  HMENU menu = LoadMenuA(hInstance, MAKEINTRESOURCEA(IDR_MAIN_MENU));
  const SIZE size = Main_ExpectedSize();
  MainWindow = CreateWindowExA(0, kClassName, kClassName,
                               WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                               LAYOUT_MAIN_X, LAYOUT_MAIN_Y, size.cx, size.cy,
                               nullptr, menu, hInstance, nullptr);
  if (MainWindow == nullptr && menu != nullptr) DestroyMenu(menu);
  if (MainWindow != nullptr) {
    View_Set(&kMainView);
    // Out of screen captures before it first shows.
    Capture_GuardWindow(MainWindow);
  }
  return MainWindow;
}

LRESULT CALLBACK Main_WindowProc(HWND hwnd, UINT message, WPARAM wParam,
                                 LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      return 0;
    case WM_CLOSE:
      return Main_OnClose();
    case WM_DESTROY:
      App_Shutdown();
      return 0;
    case WM_ENDSESSION:
      return Main_OnEndSession(wParam);
    case WM_SIZE:
      return Main_OnSize(wParam, lParam);
    case WM_PAINT:
      Main_Paint(hwnd);
      return 0;
    case WM_NOTIFY:
      return Main_OnNotify(lParam);
    case WM_KEYDOWN:
    case WM_MOUSEMOVE:
      return 0;
    case WM_COMMAND:
      return Main_OnCommandMessage(hwnd, wParam);
    case WM_INITMENUPOPUP:
      Commands_RefreshMenu();
      return 0;
    case WM_TIMER:
      Keeper_OnTimer(wParam);
      return 0;
    case WM_ACTIVATE:
      return Main_OnActivate(hwnd, wParam, lParam);
    case WM_DPICHANGED:
      return Main_OnDpiChanged(wParam, lParam);
    case WM_GETDPISCALEDSIZE:
      return Main_OnGetDpiScaledSize(wParam, lParam);
    case WM_SYSCOLORCHANGE:
      Main_OnSystemColours();
      return 0;
    case WM_WTSSESSION_CHANGE:
      Lock_OnSessionChange(wParam);
      return 0;
    case WM_LBUTTONDOWN:
      // A click on the blank page of a locked account.
      Lock_OnReturn();
      return 0;
    case WM_TRAY_CALLBACK:
      return Main_OnTrayCallback(hwnd, message, wParam, lParam);
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

bool Main_KeywordListKey(const MSG *msg) {
  if (msg->hwnd != KeywordList || msg->message != WM_KEYDOWN ||
      msg->wParam != VK_TAB)
    return false;
  HWND page = Page_Window(CurrentSection);
  if (page == nullptr || !IsWindowVisible(page)) return false;
  const bool back = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  HWND field = GetNextDlgTabItem(page, nullptr, back ? TRUE : FALSE);
  if (field == nullptr) return false;
  SetFocus(field);
  return true;
}

void Main_PlaceStatusBar(WPARAM, LPARAM lParam) {
  if (StatusBar == nullptr) return;
  RECT r;
  if (!GetWindowRect(StatusBar, &r)) return;
  int h = r.bottom - r.top;
  MoveWindow(StatusBar, 0, HIWORD(lParam) - h, LOWORD(lParam), h, TRUE);
}

void Main_ShowSelectedRecord() {
  if (LiveSection *section = Live_Section(CurrentSection))
    KeywordList_Choose(*section);
}

const char *Main_TooltipFor(UINT_PTR commandId) {
  for (size_t i = 0; i < COMMAND_COUNT; ++i) {
    const CommandRow &row = COMMANDS[i];
    if (row.button.id != 0 && static_cast<UINT_PTR>(row.button.id) == commandId)
      return row.button.tip;
  }
  for (const SectionInfo &info : SECTIONS)
    if (static_cast<UINT_PTR>(info.code) == commandId) return info.tip;
  return nullptr;
}

void Main_TooltipText(LPTOOLTIPTEXTA request) {
  const char *text = Main_TooltipFor(request->hdr.idFrom);
  if (text != nullptr) lstrcpynA(request->szText, text, sizeof request->szText);
}

RECT Main_BlankPage() {
  RECT area = {0, 0, 0, 0};
  GetClientRect(MainWindow, &area);
  RECT child = {0, 0, 0, 0};
  if (KeywordList != nullptr && GetWindowRect(KeywordList, &child)) {
    POINT bottom = {0, child.bottom};
    ScreenToClient(MainWindow, &bottom);
    area.top = bottom.y;
  }
  if (StatusBar != nullptr && GetWindowRect(StatusBar, &child)) {
    POINT top = {0, child.top};
    ScreenToClient(MainWindow, &top);
    area.bottom = top.y;
  }
  return area;
}

// The locked window's words, centred on the blank page in the pages' font
// and the system's colour for text on a window's face.
void Main_PaintLocked(HDC dc) {
  const RECT page = Main_BlankPage();
  HWND www = Page_Window(SECTION_WWW);
  int baseY = 0;
  HFONT font = www != nullptr ? Page_CurrentFont(www, &baseY) : nullptr;
  HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const UINT format = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX;
  RECT text = page;
  DrawTextA(dc, MAIN_LOCKED_TEXT, -1, &text, format | DT_CALCRECT);
  const int height = text.bottom - text.top;
  text = page;
  text.top = page.top + (page.bottom - page.top - height) / 2;
  text.bottom = text.top + height;
  DrawTextA(dc, MAIN_LOCKED_TEXT, -1, &text, format);
  if (old != nullptr) SelectObject(dc, old);
}

namespace {
int g_pagesAtFirstPaint = -1;
}  // namespace

int Main_PagesAtFirstPaint() { return g_pagesAtFirstPaint; }

void Main_Paint(HWND hwnd) {
  if (g_pagesAtFirstPaint < 0) {
    g_pagesAtFirstPaint = 0;
    for (const SectionInfo &info : SECTIONS)
      if (Page_Window(info.code) != nullptr) ++g_pagesAtFirstPaint;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc != nullptr && Session_State() == SESSION_LOCKED) Main_PaintLocked(dc);
  EndPaint(hwnd, &ps);
}
