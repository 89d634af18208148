// The About box (template 144) and the link to the maker's web site.
#ifndef QUORVANE_EXTRAS_ABOUT_WIN_H
#define QUORVANE_EXTRAS_ABOUT_WIN_H

#include <windows.h>

// Dialog procedure of template 144; run with DialogBoxParamA and the main
// window as owner.
INT_PTR CALLBACK AboutDialog(HWND dialog, UINT message, WPARAM wParam,
                             LPARAM lParam);

// Asks whether the program may connect to the Internet and, on Yes, has the
// shell open address in the user's browser. The addresses are the settings
// of extras/site_settings.h.
void Web_OpenSite(const char *address);

// For tests: replaces the shell's "open" of an address (null restores
// it). The function returns the shell's result: above 32 is success.
using WebShellOpen = INT_PTR (*)(const char *address);
void Web_SetShellOpenForTest(WebShellOpen open);

#endif
