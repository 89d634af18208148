// The notification-area icon: one record for the whole run, filled when the
// icon is added and used again to remove it.
#include "app/tray_win.h"

#include "resources/resource.h"

#include <shellapi.h>

#include <cstring>

namespace {

const char kTip[] = "Quorvane, Brimtoral Software";
NOTIFYICONDATAA TrayRecord;

}  // namespace

int Tray_AddIcon(HINSTANCE hInstance, HWND window, int iconId) {
  std::memset(&TrayRecord, 0, sizeof TrayRecord);
  // The first version of the record (88 bytes), which every shell knows.
  TrayRecord.cbSize = NOTIFYICONDATAA_V1_SIZE;
  TrayRecord.hWnd = window;
  TrayRecord.uID = TRAY_ICON_ID;
  TrayRecord.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  TrayRecord.uCallbackMessage = WM_TRAY_CALLBACK;
  TrayRecord.hIcon = LoadIconA(hInstance, MAKEINTRESOURCEA(iconId));
  static_assert(sizeof kTip <= sizeof TrayRecord.szTip, "tip fits");
  std::memcpy(TrayRecord.szTip, kTip, sizeof kTip);
  Shell_NotifyIconA(NIM_ADD, &TrayRecord);
  return 0;
}

int Tray_RemoveIcon() {
  if (TrayRecord.cbSize == 0) return 0;  // not added, or removed already
  Shell_NotifyIconA(NIM_DELETE, &TrayRecord);
  TrayRecord.cbSize = 0;
  return 0;
}
