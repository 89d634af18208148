// The nine section pages as windows: created once at start-up from their
// templates, kept for the whole run, placed in the main window, and
// offered the keyboard messages of their controls.
#include "sections/page_windows_win.h"

#include "base/app_windows_win.h"
#include "base/dialog_template.h"
#include "base/field_limit_win.h"
#include "base/main_layout.h"
#include "resources/resource.h"
#include "sections/live_section_win.h"
#include "sections/page_bindings.h"
#include "sections/pages_win.h"

#include <string>

namespace {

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
// The base units of a dialog font as the dialog manager works them out:
// the average width of the 52 letters, rounded, by the font's height.
bool Page_FontBaseUnits(const DialogTemplateHeader &header, int *baseX,
                        int *baseY) {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return false;
  const int pixels =
      MulDiv(header.pointSize, GetDeviceCaps(screen, LOGPIXELSY), 72);
  const std::wstring face(header.face.begin(), header.face.end());
  HFONT font = CreateFontW(-pixels, 0, 0, 0, header.weight, header.italic,
                           FALSE, FALSE, DEFAULT_CHARSET, 0, 0, PROOF_QUALITY,
                           FF_DONTCARE, face.c_str());
  bool measured = false;
  if (font != nullptr) {
    HGDIOBJ old = SelectObject(screen, font);
    static const wchar_t kLetters[] =
        L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    TEXTMETRICW metrics;
    SIZE letters = {0, 0};
    if (GetTextMetricsW(screen, &metrics) &&
        GetTextExtentPoint32W(screen, kLetters, 52, &letters) &&
        letters.cx > 0) {
      *baseX = (letters.cx / 26 + 1) / 2;
      *baseY = metrics.tmHeight;
      measured = true;
    }
    SelectObject(screen, old);
    DeleteObject(font);
  }
  ReleaseDC(nullptr, screen);
  return measured;
}
}  // namespace

SIZE Page_ExpectedSize(SectionCode code) {
  SIZE size = {0, 0};
  const SectionInfo *row = Section_Info(code);
  if (row == nullptr) return size;
  HRSRC found =
      FindResourceA(nullptr, MAKEINTRESOURCEA(row->pageTemplate), RT_DIALOG);
  HGLOBAL loaded =
      found != nullptr ? LoadResource(AppInstance, found) : nullptr;
  const void *bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
  DialogTemplateHeader header;
  int baseX = 0, baseY = 0;
  if (bytes == nullptr ||
      !Dialog_ReadTemplateHeader(static_cast<const unsigned char *>(bytes),
                                 SizeofResource(nullptr, found), &header) ||
      !header.hasFont || !Page_FontBaseUnits(header, &baseX, &baseY))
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
  ShowWindow(section.page, shown ? SW_SHOW : SW_HIDE);
}

POINT Page_Place(int cw, int ch, int pw, int ph) {
  const LayoutPoint at = Layout_PagePlace(cw, ch, pw, ph, SystemDpi);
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
