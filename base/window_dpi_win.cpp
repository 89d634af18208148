// The DPI of a window and the fonts that follow it.
#include "base/window_dpi_win.h"

#include "base/main_layout.h"

namespace {

using DpiForWindowCall = UINT(WINAPI *)(HWND);
using MetricsForDpiCall = BOOL(WINAPI *)(UINT, UINT, PVOID, UINT, UINT);
using DialogBehaviourCall = BOOL(WINAPI *)(HWND, int, int);

enum { DIALOG_DPI_CHANGES_OFF = 1 };  // DDC_DISABLE_ALL

// Finds a user32 function at run time, so the program still starts on a Windows that lacks it. The
// result is then null, and each caller must test it before the call.
template <typename Call>
Call Dpi_UserCall(const char *name) {
  HMODULE user = GetModuleHandleA("user32.dll");
  if (user == nullptr) return nullptr;
  return reinterpret_cast<Call>(
      reinterpret_cast<void *>(GetProcAddress(user, name)));
}

}  // namespace

int Dpi_OfSystem() {
  HDC screen = GetDC(nullptr);
  if (screen == nullptr) return LAYOUT_BASE_DPI;
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : LAYOUT_BASE_DPI;
}

int Dpi_OfWindow(HWND window) {
  // Being static, the pointer is looked up on the first call only; a null result is kept as well.
  static const DpiForWindowCall forWindow =
      Dpi_UserCall<DpiForWindowCall>("GetDpiForWindow");
  if (forWindow != nullptr && window != nullptr) {
    const UINT dpi = forWindow(window);
    // A DPI of 0 means the window handle was not valid; the system DPI answers instead.
    if (dpi > 0) return static_cast<int>(dpi);
  }
  return Dpi_OfSystem();
}

void Dpi_LayOutDialogOurselves(HWND dialog) {
  static const DialogBehaviourCall behaviour =
      Dpi_UserCall<DialogBehaviourCall>("SetDialogDpiChangeBehavior");
  // The first flag argument selects which behaviours to change, the second gives their new values.
  if (behaviour != nullptr && dialog != nullptr)
    behaviour(dialog, DIALOG_DPI_CHANGES_OFF, DIALOG_DPI_CHANGES_OFF);
}

HFONT Dpi_CreateStatusFont(int dpi) {
  static const MetricsForDpiCall forDpi =
      Dpi_UserCall<MetricsForDpiCall>("SystemParametersInfoForDpi");
  NONCLIENTMETRICSW metrics;
  ZeroMemory(&metrics, sizeof metrics);
  metrics.cbSize = sizeof metrics;
  // This call returns metrics already scaled for dpi, so the height must not be scaled again.
  if (forDpi != nullptr && forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics,
                                  &metrics, 0, static_cast<UINT>(dpi)))
    return CreateFontIndirectW(&metrics.lfStatusFont);
  // Before Windows 10: the system's font, scaled from the system DPI.
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics,
                             0))
    return nullptr;
  // The height read here fits the system DPI: -12 at 96 becomes -18 for a dpi of 144, the sign
  // being kept.
  metrics.lfStatusFont.lfHeight =
      MulDiv(metrics.lfStatusFont.lfHeight, dpi, Dpi_OfSystem());
  return CreateFontIndirectW(&metrics.lfStatusFont);
}
