// The main window's children: toolbar, keyword list and status bar, created
// once at start-up and kept for the whole run; then the nine pages.
#include "app/main_children_win.h"

#include "app/commands_win.h"
#include "base/app_windows_win.h"
#include "base/main_layout.h"
#include "base/trace_win.h"
#include "resources/resource.h"
#include "sections/page_windows_win.h"
#include "sections/section_catalog.h"

#include <commctrl.h>

#include <vector>

namespace {

enum { TOOLBAR_ID = 1, STATUS_BAR_ID = 10 };

int ReadSystemDpi() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return LAYOUT_BASE_DPI;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : LAYOUT_BASE_DPI;
}

long Scaled(long figure) { return Layout_Scale(figure, SystemDpi); }

// One toolbar entry: image, command, style; enabled, no data, no string.
TBBUTTON Button(int image, int command, BYTE style) {
  TBBUTTON button;
  ZeroMemory(&button, sizeof button);
  button.iBitmap = image;
  button.idCommand = command;
  button.fsState = TBSTATE_ENABLED;
  button.fsStyle = style;
  return button;
}

// The buttons: the commands' in the order of their rows (a separator before
// each that starts a group), a separator, then the sections' in code
// order, one check group. Also the number of images the strip holds.
std::vector<TBBUTTON> Main_ToolbarButtons(int *images) {
  std::vector<TBBUTTON> buttons;
  int cells = 0;
  for (size_t i = 0; i < COMMAND_COUNT; ++i) {
    const CommandButton &button = COMMANDS[i].button;
    if (button.id == 0) continue;
    if (button.groupStart) buttons.push_back(Button(0, 0, TBSTYLE_SEP));
    buttons.push_back(Button(button.image, button.id, TBSTYLE_BUTTON));
    if (button.image + 1 > cells) cells = button.image + 1;
  }
  buttons.push_back(Button(0, 0, TBSTYLE_SEP));
  for (int i = 0; i < SECTION_COUNT; ++i) {
    const SectionInfo *info = Section_Info(SECTION_WWW + i);
    buttons.push_back(
        Button(info->toolbarImage, info->code, TBSTYLE_CHECKGROUP));
    if (info->toolbarImage + 1 > cells) cells = info->toolbarImage + 1;
  }
  *images = cells;
  return buttons;
}

void Main_CreateToolbar() {
  int images = 0;
  std::vector<TBBUTTON> buttons = Main_ToolbarButtons(&images);
  // From 144 DPI on, the strip drawn at twice the size (bitmap 231).
  const int cell = Layout_ToolbarCell(SystemDpi);
  const UINT strip = cell > LAYOUT_TOOLBAR_CELL ? IDB_TOOLBAR_2X : IDB_TOOLBAR;
  Toolbar = CreateToolbarEx(MainWindow,
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_TOP |
                                CCS_NODIVIDER | TBSTYLE_TOOLTIPS,
                            TOOLBAR_ID, images, AppInstance, strip,
                            buttons.data(), static_cast<int>(buttons.size()),
                            cell, cell, cell, cell, sizeof(TBBUTTON));
}

// The main window's outer width that shows every toolbar button: the
// buttons' own width plus the window's frame.
long Main_ToolbarOuterWidth() {
  SIZE buttons = {0, 0};
  if (!SendMessageA(Toolbar, TB_GETMAXSIZE, 0,
                    reinterpret_cast<LPARAM>(&buttons)))
    return 0;
  RECT outer = {0, 0, 0, 0}, inner = {0, 0, 0, 0};
  GetWindowRect(MainWindow, &outer);
  GetClientRect(MainWindow, &inner);
  return buttons.cx + (outer.right - outer.left) - inner.right;
}

void Main_CreateKeywordList() {
  KeywordList = CreateWindowExA(
      WS_EX_CLIENTEDGE, "COMBOBOX", "",
      WS_CHILD | WS_VISIBLE | WS_BORDER | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
      Scaled(LAYOUT_LIST_X), Scaled(LAYOUT_LIST_Y), Scaled(LAYOUT_LIST_WIDTH),
      Scaled(LAYOUT_LIST_HEIGHT), MainWindow, reinterpret_cast<HMENU>(0),
      AppInstance, nullptr);
}

void Main_CreateStatusBar() {
  StatusBar =
      CreateStatusWindowA(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_BOTTOM,
                          "Ready", MainWindow, STATUS_BAR_ID);
}

SIZE ClientSize(HWND window) {
  RECT r = {0, 0, 0, 0};
  GetClientRect(window, &r);
  SIZE size = {r.right - r.left, r.bottom - r.top};
  return size;
}

// The main window's size for its first page, the WWW page, and the
// toolbar stretched to the client width it then has (it was made in the
// window's first, smaller size).
void Main_FitToPage(HWND page) {
  RECT r = {0, 0, 0, 0};
  GetClientRect(page, &r);
  const LayoutSize outer = Layout_MainSize(r.right - r.left, r.bottom - r.top,
                                           SystemDpi, Main_ToolbarOuterWidth());
  // The window was made in the size its page was expected to give it
  // (Main_ExpectedSize): a resize is only for a page that came out
  // otherwise, or a wider toolbar.
  RECT now = {0, 0, 0, 0};
  GetWindowRect(MainWindow, &now);
  if (now.right - now.left != outer.cx || now.bottom - now.top != outer.cy)
    SetWindowPos(MainWindow, nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOMOVE);
  SendMessageA(Toolbar, TB_AUTOSIZE, 0, 0);
}

// The keyword list takes the pages' font and the height of a page's
// single-line field, so that both grow with the DPI as the page's controls
// do (the system font it would have stays small at 192 DPI).
void Main_FitKeywordList(HWND page) {
  if (page == nullptr || KeywordList == nullptr) return;
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(page, WM_GETFONT, 0, 0));
  if (font != nullptr)
    SendMessageA(KeywordList, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  RECT unit = {0, 0, 4, 8};
  MapDialogRect(page, &unit);
  const long want = Layout_ListFieldHeight(unit.bottom);
  // The field's item height is what can be set; the frame around it is
  // the control's own (and Wine's reading of the height differs from what
  // was set), so the setting is corrected by what the outer height shows.
  RECT outer = {0, 0, 0, 0};
  GetWindowRect(KeywordList, &outer);
  const LRESULT item =
      SendMessageA(KeywordList, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
  if (item == CB_ERR) return;
  long setting = item + want - (outer.bottom - outer.top);
  for (int round = 0; round < 3 && setting > 0; ++round) {
    SendMessageA(KeywordList, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1),
                 setting);
    GetWindowRect(KeywordList, &outer);
    const long off = want - (outer.bottom - outer.top);
    if (off == 0) break;
    setting += off;
  }
}

// Once the WWW page is in its place: the keyword list fitted to it and
// centred above it, and the main window shown.
void Main_ShowWithPage() {
  Main_FitKeywordList(Page_Window(SECTION_WWW));
  Main_CentreKeywordList(MainWindow, KeywordList);
  ShowWindow(MainWindow, SW_SHOW);
  Trace_Mark("window shown");
}

}  // namespace

void Main_CreateChildren() {
  SystemDpi = ReadSystemDpi();
  Main_CreateToolbar();
  Main_CreateKeywordList();
  Main_CreateStatusBar();
  const PageHost host = {Main_FitToPage, Main_ShowWithPage};
  Page_CreateAll(host);
}

SIZE Main_ExpectedSize() {
  SIZE outer = {380, 450};  // for a page whose size cannot be told
  const SIZE page = Page_ExpectedSize(SECTION_WWW);
  if (page.cx <= 0 || page.cy <= 0) return outer;
  const LayoutSize size = Layout_MainSize(page.cx, page.cy, ReadSystemDpi());
  outer.cx = size.cx;
  outer.cy = size.cy;
  return outer;
}

void Main_CentreKeywordList(HWND window, HWND list) {
  if (window == nullptr) return;
  const SIZE client = ClientSize(window);
  const SIZE own = ClientSize(list);
  MoveWindow(list, Layout_ListLeft(client.cx, own.cx), Scaled(LAYOUT_LIST_Y),
             own.cx, own.cy, TRUE);
}
