// The icon in the taskbar's notification area.
#ifndef QUORVANE_APP_TRAY_WIN_H
#define QUORVANE_APP_TRAY_WIN_H

#include <windows.h>

// Adds the icon (resource iconId of hInstance) for window; always 0.
int Tray_AddIcon(HINSTANCE hInstance, HWND window, int iconId);
// Removes the icon Tray_AddIcon added; always 0.
int Tray_RemoveIcon();

#endif
