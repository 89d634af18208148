// The main window's children: toolbar, keyword list and status bar, created
// once at start-up and kept for the whole run; then the nine pages. When
// the window moves to a screen of another scale, all of them are placed
// again by the same figures at the new DPI (Main_ApplyDpi): the toolbar is
// made again with the strip for its new cells, the keyword list and the
// status bar take their new sizes and font, and the pages are laid out
// again where Windows has not done it.
#include "app/main_children_win.h"

#include "app/commands_win.h"
#include "app/main_window_win.h"
#include "base/accessible_name_win.h"
#include "base/app_windows_win.h"
#include "base/main_layout.h"
#include "base/trace_win.h"
#include "base/window_dpi_win.h"
#include "resources/resource.h"
#include "sections/page_windows_win.h"
#include "sections/section_catalog.h"

#include <commctrl.h>

#include <vector>

namespace {

enum { TOOLBAR_ID = 1, STATUS_BAR_ID = 10 };

// The status bar's font at the window's DPI, once the DPI has changed
// (until then the status bar keeps its own).
HFONT g_statusFont = nullptr;

long Scaled(long figure) { return Layout_Scale(figure, WindowDpi); }

// A screen reader's name for a toolbar button (child 1 is the first entry,
// separators included): its tip, also while the tips are hidden.
const char *Main_ToolbarButtonName(HWND toolbar, long child) {
  if (child < 1) return nullptr;
  TBBUTTON button;
  ZeroMemory(&button, sizeof button);
  if (!SendMessageA(toolbar, TB_GETBUTTON, static_cast<WPARAM>(child - 1),
                    reinterpret_cast<LPARAM>(&button)))
    return nullptr;
  return Main_TooltipFor(static_cast<UINT_PTR>(button.idCommand));
}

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
  const int cell = Layout_ToolbarCell(WindowDpi);
  const UINT strip = cell > LAYOUT_TOOLBAR_CELL ? IDB_TOOLBAR_2X : IDB_TOOLBAR;
  Toolbar = CreateToolbarEx(MainWindow,
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_TOP |
                                CCS_NODIVIDER | TBSTYLE_TOOLTIPS,
                            TOOLBAR_ID, images, AppInstance, strip,
                            buttons.data(), static_cast<int>(buttons.size()),
                            cell, cell, cell, cell, sizeof(TBBUTTON));
  Accessible_SetName(Toolbar, "Toolbar", Main_ToolbarButtonName);
}

// The toolbar made again for the window's DPI (its strip and cells are
// fixed when it is made), with the state each button had.
void Main_RemakeToolbar() {
  struct Kept {
    int id;
    LRESULT state;
  };
  std::vector<Kept> kept;
  const int count =
      static_cast<int>(SendMessageA(Toolbar, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    TBBUTTON button;
    ZeroMemory(&button, sizeof button);
    if (SendMessageA(Toolbar, TB_GETBUTTON, i,
                     reinterpret_cast<LPARAM>(&button)) &&
        button.idCommand != 0)
      kept.push_back({button.idCommand,
                      SendMessageA(Toolbar, TB_GETSTATE, button.idCommand, 0)});
  }
  DestroyWindow(Toolbar);
  Toolbar = nullptr;
  Main_CreateToolbar();
  for (const Kept &button : kept)
    if (button.state != -1)
      SendMessageA(Toolbar, TB_SETSTATE, button.id,
                   MAKELONG(static_cast<WORD>(button.state), 0));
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
  // No label stands before it.
  Accessible_SetName(KeywordList, "Keyword");
}

// The keyword list in its size at the window's DPI, centred.
void Main_LayKeywordList() {
  RECT client = {0, 0, 0, 0};
  GetClientRect(MainWindow, &client);
  const long width = Scaled(LAYOUT_LIST_WIDTH);
  MoveWindow(KeywordList, Layout_ListLeft(client.right, width),
             Scaled(LAYOUT_LIST_Y), width, Scaled(LAYOUT_LIST_HEIGHT), TRUE);
}

// The status bar's font at the window's DPI; the bar takes its new height
// from it.
void Main_SetStatusFont() {
  HFONT font = Dpi_CreateStatusFont(WindowDpi);
  if (font == nullptr) return;
  SendMessageA(StatusBar, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  if (g_statusFont != nullptr) DeleteObject(g_statusFont);
  g_statusFont = font;
  SendMessageA(StatusBar, WM_SIZE, 0, 0);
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
                                           WindowDpi, Main_ToolbarOuterWidth());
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
  int baseY = 0;
  HFONT font = Page_CurrentFont(page, &baseY);
  if (font != nullptr)
    SendMessageA(KeywordList, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
  const long want = Layout_ListFieldHeight(baseY);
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
// centred above it, and the main window shown and painted.
void Main_ShowWithPage() {
  Main_FitKeywordList(Page_Window(SECTION_WWW));
  Main_CentreKeywordList(MainWindow, KeywordList);
  ShowWindow(MainWindow, SW_SHOW);
  Trace_Mark("window shown");
  // Painted now, with its toolbar and list, before the other eight pages
  // are made: no one looks at an unpainted window meanwhile.
  RedrawWindow(MainWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
  Trace_Mark("window painted");
}

// The pages' heights and their controls' extents, for the fit below.
std::vector<LayoutPageSpan> Main_PageSpans() {
  std::vector<LayoutPageSpan> spans;
  for (const SectionInfo &info : SECTIONS) {
    HWND page = Page_Window(info.code);
    if (page == nullptr) continue;
    RECT own = {0, 0, 0, 0};
    GetClientRect(page, &own);
    LayoutPageSpan span = {own.bottom, own.bottom, 0};
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      RECT r = {0, 0, 0, 0};
      GetWindowRect(child, &r);
      MapWindowPoints(nullptr, page, reinterpret_cast<POINT *>(&r), 2);
      if (r.top < span.top) span.top = r.top;
      if (r.bottom > span.bottom) span.bottom = r.bottom;
    }
    spans.push_back(span);
  }
  return spans;
}

long Main_WindowHeight(HWND window) {
  RECT r = {0, 0, 0, 0};
  GetWindowRect(window, &r);
  return r.bottom - r.top;
}

// The main window no smaller than its WWW page and its toolbar need at the
// window's DPI (a suggested size may be a few pixels short where the page's
// font does not grow in step with the DPI), and tall enough that no page
// meets the keyword list or the status bar.
void Main_GrowToFit() {
  RECT page = {0, 0, 0, 0};
  GetClientRect(Page_Window(SECTION_WWW), &page);
  const LayoutSize need = Layout_MainSize(page.right, page.bottom, WindowDpi,
                                          Main_ToolbarOuterWidth());
  RECT now = {0, 0, 0, 0}, client = {0, 0, 0, 0};
  GetWindowRect(MainWindow, &now);
  GetClientRect(MainWindow, &client);
  long width = now.right - now.left, height = now.bottom - now.top;
  if (width < need.cx) width = need.cx;
  if (height < need.cy) height = need.cy;
  const std::vector<LayoutPageSpan> spans = Main_PageSpans();
  const long frame = (now.bottom - now.top) - client.bottom;
  const long listBottom =
      Scaled(LAYOUT_LIST_Y) + Main_WindowHeight(KeywordList);
  const long fit = Layout_ClientHeightToFit(
      height - frame, WindowDpi, listBottom, Main_WindowHeight(StatusBar),
      spans.data(), static_cast<int>(spans.size()));
  if (fit + frame > height) height = fit + frame;
  if (width != now.right - now.left || height != now.bottom - now.top)
    SetWindowPos(MainWindow, nullptr, 0, 0, width, height,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
}

}  // namespace

void Main_CreateChildren() {
  WindowDpi = Dpi_OfWindow(MainWindow);
  Main_CreateToolbar();
  Main_CreateKeywordList();
  Main_CreateStatusBar();
  const PageHost host = {Main_FitToPage, Main_ShowWithPage};
  Page_CreateAll(host);
}

SIZE Main_ExpectedSize() {
  const SIZE outer = Main_SizeAtDpi(Dpi_OfSystem());
  if (outer.cx > 0) return outer;
  const SIZE unknown = {380, 450};  // for a page whose size cannot be told
  return unknown;
}

void Main_CentreKeywordList(HWND window, HWND list) {
  if (window == nullptr) return;
  const SIZE client = ClientSize(window);
  const SIZE own = ClientSize(list);
  MoveWindow(list, Layout_ListLeft(client.cx, own.cx), Scaled(LAYOUT_LIST_Y),
             own.cx, own.cy, TRUE);
}

SIZE Main_SizeAtDpi(int dpi) {
  SIZE outer = {0, 0};
  const SIZE page = Page_ExpectedSize(SECTION_WWW, dpi);
  if (page.cx <= 0 || page.cy <= 0) return outer;
  const LayoutSize size = Layout_MainSize(page.cx, page.cy, dpi);
  outer.cx = size.cx;
  outer.cy = size.cy;
  return outer;
}

void Main_ApplyDpi(int dpi, const RECT *suggested) {
  if (dpi <= 0) return;
  WindowDpi = dpi;
  Main_RemakeToolbar();
  Main_SetStatusFont();
  Page_ApplyDpi(dpi);
  if (suggested != nullptr)
    SetWindowPos(MainWindow, nullptr, suggested->left, suggested->top,
                 suggested->right - suggested->left,
                 suggested->bottom - suggested->top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  Main_GrowToFit();
  Main_PlaceChildren();
  // The pages' font is the new DPI's: the keyword list takes it again, at
  // a page field's height.
  Main_FitKeywordList(Page_Window(SECTION_WWW));
}

void Main_PlaceChildren() {
  SendMessageA(Toolbar, TB_AUTOSIZE, 0, 0);
  Main_LayKeywordList();
  Page_PlaceAll();
  RECT client = {0, 0, 0, 0};
  GetClientRect(MainWindow, &client);
  Main_PlaceStatusBar(0, MAKELPARAM(client.right, client.bottom));
  RedrawWindow(MainWindow, nullptr, nullptr,
               RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Main_OnSystemColours() {
  // The toolbar maps its strip's colours to the system's when it is made.
  Main_RemakeToolbar();
  SendMessageA(StatusBar, WM_SYSCOLORCHANGE, 0, 0);
  Main_PlaceChildren();
}
