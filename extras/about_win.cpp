// The About box and the web link: the user confirms that the program may
// connect, then the shell opens the address in the user's browser.
#include "extras/about_win.h"

#include "base/dialog_shape_win.h"
#include "base/ui_seam.h"
#include "extras/site_settings.h"
#include "resources/resource.h"

#include <shellapi.h>

#include <string>

namespace {

INT_PTR Web_ShellOpen(const char *address) {
  return reinterpret_cast<INT_PTR>(
      ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL));
}

WebShellOpen g_shellOpen = Web_ShellOpen;

void About_OnInitDialog(HWND dialog) {
  std::string text = std::string("Visit ") + SiteHomeUrl;
  SetDlgItemTextA(dialog, IDC_ABOUT_WEB, text.c_str());
}

// The About box is gone before the question is asked, whatever the answer.
void About_VisitSite(HWND dialog) {
  EndDialog(dialog, 0);
  Web_OpenSite(SiteHomeUrl);
}

const DialogButton kAboutButtons[] = {{IDOK, nullptr},
                                      {IDC_ABOUT_WEB, About_VisitSite}};
const DialogShape kAboutDialogShape =
    Dialog_Shape(About_OnInitDialog, kAboutButtons, 0, true, FALSE);
}  // namespace

INT_PTR CALLBACK AboutDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  return Dialog_Dispatch(kAboutDialogShape, dialog, message, wParam);
}

void Web_OpenSite(const char *address) {
  if (address == nullptr) return;
  if (Ui_MessageBox("Are you sure you wish to connect to the Internet?",
                    "Connect?", MB_ICONQUESTION | MB_YESNO) != IDYES)
    return;
  if (g_shellOpen(address) > 32) return;
  Ui_MessageBox("Could not find your browser.", "Connection", MB_OK);
}

void Web_SetShellOpenForTest(WebShellOpen open) {
  g_shellOpen = open != nullptr ? open : Web_ShellOpen;
}
