// The nine section pages as windows: created once at start-up from their
// templates, kept for the whole run, placed in the main window, laid out
// again at a new DPI, and offered the keyboard messages of their controls.
#include "sections/page_windows_win.h"

#include "base/app_windows_win.h"
#include "base/dialog_template.h"
#include "base/field_limit_win.h"
#include "base/main_layout.h"
#include "base/window_dpi_win.h"
#include "resources/resource.h"
#include "sections/live_section_win.h"
#include "sections/page_bindings.h"
#include "sections/pages_win.h"

#include <string>
#include <vector>

namespace {

// The pages' font at the main window's DPI, once the pages have been laid
// out again for a DPI of their own (until then each page has the font the
// dialog manager made for it).
HFONT g_pageFont = nullptr;
// The DPI g_pageFont was made for, and its base units' height.
int g_pageFontDpi = 0;
int g_pageBaseY = 0;

SIZE ClientSize(HWND window) {
  RECT r = {0, 0, 0, 0};
  GetClientRect(window, &r);
  SIZE size = {r.right - r.left, r.bottom - r.top};
  return size;
}

// Creates the page from its template and limits every control to its
// binding's characters, so that nothing typed or pasted is cut at save
// (what a limit does not take is told, Page_DialogProc).
HWND Page_CreateWindow(const PageLayout &layout) {
  // The serial numbers page also paints a border again.
  DLGPROC procedure =
      layout.code == SECTION_SN ? SerialPage_DialogProc : Page_DialogProc;
  HWND page = CreateDialogIndirectParamA(AppInstance,
                                         Page_LoadTemplate(layout.templateId),
                                         MainWindow, procedure, 0);
  if (page == nullptr) return nullptr;
  Dpi_LayOutDialogOurselves(page);
  for (int i = 0; i < layout.count; ++i) {
    const PageBinding &binding = layout.bindings[i];
    SendDlgItemMessageA(page, binding.controlId, EM_LIMITTEXT, binding.limit,
                        0);
  }
  return page;
}

void Page_PlaceInMain(HWND page) {
  if (page == nullptr) return;
  const SIZE main = ClientSize(MainWindow);
  const SIZE own = ClientSize(page);
  const POINT at = Page_Place(main.cx, main.cy, own.cx, own.cy);
  SetWindowPos(page, nullptr, at.x, at.y, own.cx, own.cy, SWP_NOZORDER);
}

}  // namespace

void Page_CreateAll(const PageHost &host) {
  for (const SectionInfo &info : SECTIONS) Page_Create(info.code, host);
}

void Page_Create(SectionCode code, const PageHost &host) {
  LiveSection *section = Live_Section(code);
  if (section == nullptr) return;
  HWND page = Page_CreateWindow(*section->layout);
  section->page = page;
  if (code == SECTION_WWW && host.fitTo != nullptr) host.fitTo(page);
  Page_PlaceInMain(page);
  ShowWindow(page, SW_HIDE);
  if (code == SECTION_WWW && host.shown != nullptr) host.shown();
  Page_SetEditable(*section, false);
}

LPCDLGTEMPLATEA Page_LoadTemplate(int templateId) {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(templateId), RT_DIALOG);
  if (found == nullptr) return nullptr;
  HGLOBAL loaded = LoadResource(AppInstance, found);
  if (loaded == nullptr) return nullptr;
  return static_cast<LPCDLGTEMPLATEA>(LockResource(loaded));
}

namespace {
// The template's font at dpi; null when it cannot be made. The caller
// deletes it.
HFONT Page_CreateFont(const DialogTemplateHeader &header, int dpi) {
  const int pixels = MulDiv(header.pointSize, dpi, 72);
  const std::wstring face(header.face.begin(), header.face.end());
  return CreateFontW(-pixels, 0, 0, 0, header.weight, header.italic, FALSE,
                     FALSE, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY, FF_DONTCARE,
                     face.c_str());
}

// The base units of a font as the dialog manager works them out: the
// average width of the 52 letters, rounded, by the font's height.
bool Page_MeasureBaseUnits(HFONT font, int *baseX, int *baseY) {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return false;
  bool measured = false;
  HGDIOBJ old = SelectObject(screen, font);
  static const wchar_t kLetters[] =
      L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  TEXTMETRICW metrics;
  SIZE letters = {0, 0};
  if (GetTextMetricsW(screen, &metrics) &&
      GetTextExtentPoint32W(screen, kLetters, 52, &letters) && letters.cx > 0) {
    *baseX = (letters.cx / 26 + 1) / 2;
    *baseY = metrics.tmHeight;
    measured = true;
  }
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  return measured;
}

// The base units of a dialog font at dpi.
bool Page_FontBaseUnits(const DialogTemplateHeader &header, int dpi, int *baseX,
                        int *baseY) {
  HFONT font = Page_CreateFont(header, dpi);
  if (font == nullptr) return false;
  const bool measured = Page_MeasureBaseUnits(font, baseX, baseY);
  DeleteObject(font);
  return measured;
}

// A section's page template in the program's resources.
struct PageTemplate {
  const unsigned char *bytes = nullptr;
  size_t size = 0;
};

PageTemplate Page_TemplateBytes(SectionCode code) {
  PageTemplate found;
  const SectionInfo *row = Section_Info(code);
  if (row == nullptr) return found;
  HRSRC resource =
      FindResourceA(nullptr, MAKEINTRESOURCEA(row->pageTemplate), RT_DIALOG);
  HGLOBAL loaded =
      resource != nullptr ? LoadResource(AppInstance, resource) : nullptr;
  const void *bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (bytes == nullptr) return found;
  found.bytes = static_cast<const unsigned char *>(bytes);
  found.size = SizeofResource(nullptr, resource);
  return found;
}

// Lays the page's controls out again with font, whose base units are
// baseX by baseY, from the places the template gives them; the page takes
// its size at those units. A page whose controls are not the template's,
// in its order, is left as it is (false).
bool Page_LayOut(HWND page, const PageTemplate &bytes,
                 const DialogTemplateHeader &header, HFONT font, int baseX,
                 int baseY) {
  std::vector<DialogTemplateItem> items;
  if (!Dialog_ReadTemplateItems(bytes.bytes, bytes.size, &items)) return false;
  std::vector<HWND> controls;
  for (HWND child = GetWindow(page, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT))
    controls.push_back(child);
  if (controls.size() != items.size()) return false;
  for (size_t i = 0; i < items.size(); ++i)
    if ((static_cast<unsigned long>(GetDlgCtrlID(controls[i])) & 0xFFFF) !=
        (items[i].id & 0xFFFF))
      return false;
  SendMessageA(page, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  for (size_t i = 0; i < items.size(); ++i) {
    const DialogTemplateItem &item = items[i];
    const LayoutPoint at = {Layout_MulDiv(item.x, baseX, 4),
                            Layout_MulDiv(item.y, baseY, 8)};
    const LayoutSize size =
        Layout_DialogToPixels(item.cx, item.cy, baseX, baseY);
    SendMessageA(controls[i], WM_SETFONT, reinterpret_cast<WPARAM>(font),
                 FALSE);
    MoveWindow(controls[i], at.x, at.y, size.cx, size.cy, FALSE);
  }
  const LayoutSize pageSize =
      Layout_DialogToPixels(header.cx, header.cy, baseX, baseY);
  SetWindowPos(page, nullptr, 0, 0, pageSize.cx, pageSize.cy,
               SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  InvalidateRect(page, nullptr, TRUE);
  return true;
}
}  // namespace

SIZE Page_ExpectedSize(SectionCode code, int dpi) {
  SIZE size = {0, 0};
  const PageTemplate bytes = Page_TemplateBytes(code);
  DialogTemplateHeader header;
  int baseX = 0, baseY = 0;
  if (bytes.bytes == nullptr ||
      !Dialog_ReadTemplateHeader(bytes.bytes, bytes.size, &header) ||
      !header.hasFont || !Page_FontBaseUnits(header, dpi, &baseX, &baseY))
    return size;
  const LayoutSize pixels =
      Layout_DialogToPixels(header.cx, header.cy, baseX, baseY);
  size.cx = pixels.cx;
  size.cy = pixels.cy;
  return size;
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

INT_PTR CALLBACK Page_DialogProc(HWND page, UINT message, WPARAM wParam,
                                 LPARAM) {
  switch (message) {
    case WM_COMMAND:
      if (HIWORD(wParam) == EN_MAXTEXT)
        FieldLimit_Tell(GetDlgItem(page, LOWORD(wParam)));
      break;
  }
  return FALSE;
}

INT_PTR CALLBACK SerialPage_DialogProc(HWND page, UINT message, WPARAM wParam,
                                       LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      SerialPage_OnPaint(page);
      break;
  }
  return Page_DialogProc(page, message, wParam, lParam);
}

HWND Page_Window(SectionCode code) {
  const LiveSection *section = Live_Section(code);
  return section != nullptr ? section->page : nullptr;
}

void Page_Show(const LiveSection &section, bool shown) {
  // A notice about one of its fields goes with the page.
  if (!shown) FieldLimit_Dismiss();
  // A hidden window keeps the keyboard if it has it: typing would go on
  // into a field no one sees. The main window takes it instead.
  HWND focus = GetFocus();
  if (!shown && focus != nullptr && IsChild(section.page, focus))
    SetFocus(GetParent(section.page));
  ShowWindow(section.page, shown ? SW_SHOW : SW_HIDE);
}

void Page_ApplyDpi(int dpi) {
  // Windows lays a per-monitor aware dialog out again itself: where every
  // page already has its size at this DPI, nothing is left to do.
  bool stale = false;
  for (const SectionInfo &info : SECTIONS) {
    HWND page = Page_Window(info.code);
    if (page == nullptr) continue;
    const SIZE want = Page_ExpectedSize(info.code, dpi);
    const SIZE own = ClientSize(page);
    if (want.cx > 0 && (own.cx != want.cx || own.cy != want.cy)) stale = true;
  }
  // A bitmap face gives the same size at some DPIs apart: the size alone
  // would leave the controls in the font of the DPI before.
  if (g_pageFont != nullptr && g_pageFontDpi != dpi) stale = true;
  if (!stale) return;
  // Every page's template names the same font: one is made for all, and
  // all take it (the font made for the DPI before is then no one's).
  HFONT made = nullptr;
  int baseX = 0, baseY = 0;
  bool all = true;
  for (const SectionInfo &info : SECTIONS) {
    HWND page = Page_Window(info.code);
    const PageTemplate bytes = Page_TemplateBytes(info.code);
    DialogTemplateHeader header;
    if (page == nullptr ||
        !Dialog_ReadTemplateHeader(bytes.bytes, bytes.size, &header) ||
        !header.hasFont)
      continue;
    if (made == nullptr) {
      made = Page_CreateFont(header, dpi);
      if (made == nullptr || !Page_MeasureBaseUnits(made, &baseX, &baseY)) {
        if (made != nullptr) DeleteObject(made);
        return;
      }
    }
    if (!Page_LayOut(page, bytes, header, made, baseX, baseY)) all = false;
  }
  if (made == nullptr) return;
  // A page that could not be laid out keeps the font it had: that one
  // stays (a font, not a page, is lost).
  if (g_pageFont != nullptr && all) DeleteObject(g_pageFont);
  g_pageFont = made;
  g_pageFontDpi = dpi;
  g_pageBaseY = baseY;
}

HFONT Page_CurrentFont(HWND page, int *baseY) {
  if (g_pageFont != nullptr) {
    *baseY = g_pageBaseY;
    return g_pageFont;
  }
  RECT unit = {0, 0, 4, 8};
  MapDialogRect(page, &unit);
  *baseY = unit.bottom;
  return reinterpret_cast<HFONT>(SendMessageA(page, WM_GETFONT, 0, 0));
}

void Page_PlaceAll() {
  for (const SectionInfo &info : SECTIONS)
    Page_PlaceInMain(Page_Window(info.code));
}

POINT Page_Place(int cw, int ch, int pw, int ph) {
  const LayoutPoint at = Layout_PagePlace(cw, ch, pw, ph, WindowDpi);
  POINT point = {at.x, at.y};
  return point;
}

bool Page_IsDialogMessage(MSG *msg) {
  // Each page gets the keyboard of its controls (Tab between them). The
  // order of the pages does not matter: a message's window is inside one
  // page at most, and IsDialogMessage leaves every other message alone.
  for (int i = 0; i < SECTION_COUNT; ++i) {
    HWND page = Live_AtRow(i)->page;
    if (page != nullptr && IsDialogMessageA(page, msg)) return true;
  }
  return false;
}
