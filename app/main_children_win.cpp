// The main window's children: toolbar, keyword list, status bar and the
// nine section pages, created once at start-up and kept for the whole run.
#include "app/main_children_win.h"

#include "app/app_windows_win.h"
#include "app/main_layout.h"
#include "resources/resource.h"
#include "sections/page_bindings.h"
#include "sections/pages_win.h"
#include "sections/section_catalog.h"

#include <commctrl.h>

namespace {

enum {
  TOOLBAR_ID = 1,
  STATUS_BAR_ID = 10,
  TOOLBAR_BUTTONS = 17,
  TOOLBAR_IMAGES = 17
};

HWND g_pages[PAGE_COUNT];
// The system DPI, read once when the children are made (the program is
// system-DPI-aware: its manifest says so). The layout's pixel figures are
// scaled by it / 96; 96 leaves them as they are.
int g_dpi = LAYOUT_BASE_DPI;

int ReadSystemDpi() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return LAYOUT_BASE_DPI;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : LAYOUT_BASE_DPI;
}

long Scaled(long figure) { return Layout_Scale(figure, g_dpi); }

int PageIndex(SectionCode code) {
  if (Page_Layout(code) == nullptr) return -1;
  return code - SECTION_WWW;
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

// The buttons before the sections' own: image, command, style.
const TBBUTTON kCommandButtons[] = {
    Button(0, IDT_OPEN_ACCOUNT, TBSTYLE_BUTTON),
    Button(1, IDT_CUT, TBSTYLE_BUTTON),
    Button(2, IDT_COPY, TBSTYLE_BUTTON),
    Button(3, IDT_PASTE, TBSTYLE_BUTTON),
    Button(0, 0, TBSTYLE_SEP),
    Button(4, IDT_NEW_RECORD, TBSTYLE_BUTTON),
    Button(5, IDT_DELETE_RECORD, TBSTYLE_BUTTON),
    Button(0, 0, TBSTYLE_SEP),
};
enum { COMMAND_BUTTONS = sizeof kCommandButtons / sizeof kCommandButtons[0] };
static_assert(COMMAND_BUTTONS + SECTION_COUNT == TOOLBAR_BUTTONS,
              "one button a command and a section");

void Main_CreateToolbar() {
  TBBUTTON buttons[TOOLBAR_BUTTONS];
  for (int i = 0; i < COMMAND_BUTTONS; ++i) buttons[i] = kCommandButtons[i];
  // The sections' buttons, one check group in code order.
  for (int i = 0; i < SECTION_COUNT; ++i) {
    const SectionInfo *info = Section_Info(SECTION_WWW + i);
    buttons[COMMAND_BUTTONS + i] =
        Button(info->toolbarImage, info->code, TBSTYLE_CHECKGROUP);
  }
  // From 144 DPI on, the strip drawn at twice the size (bitmap 231).
  const int cell = Layout_ToolbarCell(g_dpi);
  const UINT strip = cell > LAYOUT_TOOLBAR_CELL ? IDB_TOOLBAR_2X : IDB_TOOLBAR;
  Toolbar = CreateToolbarEx(MainWindow,
                            WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_TOP |
                                CCS_NODIVIDER | TBSTYLE_TOOLTIPS,
                            TOOLBAR_ID, TOOLBAR_IMAGES, AppInstance, strip,
                            buttons, TOOLBAR_BUTTONS, cell, cell, cell, cell,
                            sizeof(TBBUTTON));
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

// Creates the page from its template and limits every control to its
// binding's characters, so that nothing typed or pasted is cut at save.
HWND Page_CreateWindow(const PageLayout &layout) {
  // Only the serial numbers page needs a procedure of its own (it paints a
  // border again); the others are plain dialogs.
  DLGPROC procedure =
      layout.code == SECTION_SN ? SerialPage_DialogProc : nullptr;
  HWND page = CreateDialogIndirectParamA(AppInstance,
                                         Page_LoadTemplate(layout.templateId),
                                         MainWindow, procedure, 0);
  if (page == nullptr) return nullptr;
  for (int i = 0; i < layout.count; ++i) {
    const PageBinding &binding = layout.bindings[i];
    SendDlgItemMessageA(page, binding.controlId, EM_LIMITTEXT, binding.limit,
                        0);
  }
  return page;
}

void Page_PlaceInMain(HWND page) {
  const SIZE main = ClientSize(MainWindow);
  const SIZE own = ClientSize(page);
  const POINT at = Page_Place(main.cx, main.cy, own.cx, own.cy);
  SetWindowPos(page, nullptr, at.x, at.y, own.cx, own.cy, SWP_NOZORDER);
}

}  // namespace

void Main_CreateChildren() {
  g_dpi = ReadSystemDpi();
  Main_CreateToolbar();
  Main_CreateKeywordList();
  Main_CreateStatusBar();
  for (const SectionInfo &info : SECTIONS) Page_Create(info.code);
}

void Page_Create(SectionCode section) {
  const PageLayout *layout = Page_Layout(section);
  if (layout == nullptr) return;
  HWND page = Page_CreateWindow(*layout);
  g_pages[PageIndex(section)] = page;
  if (section == SECTION_WWW) {
    const SIZE own = ClientSize(page);
    const LayoutSize outer =
        Layout_MainSize(own.cx, own.cy, g_dpi, Main_ToolbarOuterWidth());
    SetWindowPos(MainWindow, nullptr, LAYOUT_MAIN_X, LAYOUT_MAIN_Y, outer.cx,
                 outer.cy, SWP_NOZORDER);
    // The toolbar takes the client width it now has (it was made in the
    // window's first, smaller size).
    SendMessageA(Toolbar, TB_AUTOSIZE, 0, 0);
    Page_PlaceInMain(page);
    ShowWindow(page, SW_HIDE);
    Main_CentreKeywordList(MainWindow, KeywordList);
    ShowWindow(MainWindow, SW_SHOW);
  } else {
    Page_PlaceInMain(page);
    ShowWindow(page, SW_HIDE);
  }
  Page_SetEditable(section, false);
}

LPCDLGTEMPLATEA Page_LoadTemplate(int templateId) {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(templateId), RT_DIALOG);
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(AppInstance, found);
  if (loaded == nullptr) return nullptr;
  return static_cast<LPCDLGTEMPLATEA>(LockResource(loaded));
}

void Main_CentreKeywordList(HWND window, HWND list) {
  if (window == nullptr) return;
  const SIZE client = ClientSize(window);
  const SIZE own = ClientSize(list);
  MoveWindow(list, Layout_ListLeft(client.cx, own.cx), Scaled(LAYOUT_LIST_Y),
             own.cx, own.cy, TRUE);
}

namespace {
// Draws the Product field's border again: covering and uncovering the page
// can leave it unpainted.
void SerialPage_OnPaint(HWND page) {
  HWND product = GetDlgItem(page, IDC_SN_PRODUCT);
  RECT r = {0, 0, 0, 0};
  GetClientRect(product, &r);
  HRGN region = CreateRectRgn(r.left, r.top, r.right, r.bottom);
  SendMessageA(product, WM_NCPAINT, reinterpret_cast<WPARAM>(region), 0);
  if (region != nullptr) DeleteObject(region);
  PAINTSTRUCT paint;
  BeginPaint(page, &paint);
  EndPaint(page, &paint);
}
}  // namespace

INT_PTR CALLBACK SerialPage_DialogProc(HWND page, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      SerialPage_OnPaint(page);
      break;
  }
  return FALSE;
}

HWND Page_Window(SectionCode code) {
  const int index = PageIndex(code);
  return index < 0 ? nullptr : g_pages[index];
}

POINT Page_Place(int cw, int ch, int pw, int ph) {
  const LayoutPoint at = Layout_PagePlace(cw, ch, pw, ph, g_dpi);
  POINT point = {at.x, at.y};
  return point;
}
