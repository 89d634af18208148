// The command dispatcher and the state of the section-dependent commands.
#include "app/menu_win.h"

#include "accounts/account_delete_win.h"
#include "accounts/account_dialogs_win.h"
#include "accounts/open_account_win.h"
#include "accounts/options_win.h"
#include "accounts/session_win.h"
#include "base/app_state.h"
#include "base/app_windows_win.h"
#include "base/trace_win.h"
#include "app/keeper_win.h"
#include "extras/about_win.h"
#include "extras/help_dialog_win.h"
#include "extras/password_dialog_win.h"
#include "extras/site_settings.h"
#include "extras/sysinfo_win.h"
#include "resources/resource.h"
#include "sections/page_store_win.h"
#include "sections/pages_win.h"
#include "sections/records_win.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"

#include <commctrl.h>

namespace {

// Set when the save before a command could not store the page: the
// command did not run, and nothing that follows it may move either.
bool g_saveRefused = false;

// Saves the page of the current section into its record; nothing while no
// section is active. False when the record could not be written (the
// person has been told, and the page keeps the typing) or once a fatal
// error has begun the shut-down.
bool Command_SavePage() {
  if (CurrentSection != SECTION_NONE && !Page_Store(CurrentSection)) {
    g_saveRefused = true;
    return false;
  }
  return !Session_Ending();
}

void Command_RunDialog(int templateId, DLGPROC procedure) {
  DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(templateId), MainWindow,
                  procedure, 0);
}

// The close stores the page, and asks what to do when it cannot.
void Command_Exit(HWND window) {
  if (Session_Ending()) return;
  SendMessageA(window, WM_CLOSE, 0, 0);
}

void Command_AddRecord() {
  if (!Command_SavePage()) return;
  Record_Add(CurrentSection);
  if (Session_Ending()) return;
  Page_Load(CurrentSection);
}

void Command_DeleteRecord() {
  Record_Delete(CurrentSection);
  if (Session_Ending()) return;
  Page_Load(CurrentSection);
}

void Command_OpenAccount() {
  if (!Command_SavePage()) return;
  Command_RunDialog(IDD_OPEN_ACCOUNT, OpenAccountDialog);
}

void Command_CompactSection() {
  if (!Command_SavePage()) return;
  Section_Compact(CurrentSection);
}

void Command_DeleteAccount() {
  if (!Command_SavePage()) return;
  Command_RunDialog(IDD_DELETE_ACCOUNT, DeleteAccountDialog);
}

void Command_SendToFocus(UINT message) {
  HWND focus = GetFocus();
  if (focus != nullptr) SendMessageA(focus, message, 0, 0);
}

// A section switch (a toolbar button, the Navigation menu or its key). It
// does not happen when the page cannot be stored, nor with no account.
void Command_SwitchSection(SectionCode target) {
  if (!Session_ShowSection(target)) g_saveRefused = true;
}

}  // namespace

int Main_OnCommand(HWND window, WPARAM wParam) {
  g_saveRefused = false;
  int id = LOWORD(wParam);
  if (Keeper_OnCommand(id)) return 0;
  switch (id) {
    case IDM_EXIT:
      Command_Exit(window);
      break;
    case IDM_ADD_RECORD:
    case IDT_NEW_RECORD:
      Command_AddRecord();
      break;
    case IDM_DELETE_RECORD:
    case IDT_DELETE_RECORD:
      Command_DeleteRecord();
      break;
    case IDM_OPEN_ACCOUNT:
    case IDT_OPEN_ACCOUNT:
      Command_OpenAccount();
      break;
    case IDM_COMPACT_SECTION:
      Command_CompactSection();
      break;
    case IDM_NEW_ACCOUNT:
      Command_RunDialog(IDD_NEW_ACCOUNT, NewAccountDialog);
      break;
    case IDM_CUT:
    case IDT_CUT:
      Command_SendToFocus(WM_CUT);
      break;
    case IDM_COPY:
    case IDT_COPY:
      Command_SendToFocus(WM_COPY);
      break;
    case IDM_PASTE:
    case IDT_PASTE:
      Command_SendToFocus(WM_PASTE);
      break;
    case IDM_CLEAR:
      Command_SendToFocus(WM_CLEAR);
      break;
    case IDM_EDIT_RECORD:
      // A section whose table did not open takes no typing.
      Page_SetEditable(CurrentSection, Section_IsOpen(CurrentSection));
      break;
    case IDM_HELP:
      Command_RunDialog(IDD_HELP, HelpDialog);
      break;
    case IDM_ABOUT:
      Command_RunDialog(IDD_ABOUT, AboutDialog);
      break;
    case IDM_DELETE_ACCOUNT:
      Command_DeleteAccount();
      break;
    case IDM_VISIT_SITE:
      Web_OpenSite(SiteIndexUrl);
      break;
    case IDM_PASSWORD_GENERATOR:
      Command_RunDialog(IDD_PASSWORD_GENERATOR, PasswordGeneratorDialog);
      break;
    case IDM_OPTIONS:
      Command_RunDialog(IDD_OPTIONS, OptionsDialog);
      break;
    case IDM_OS_VERSION:
      SysInfo_Report();
      break;
    default:
      // A section's toolbar button has the section's code as its command.
      if (Section_Info(id) != nullptr)
        Command_SwitchSection(id);
      else if (Section_FromNavCommand(id) != SECTION_NONE)
        Command_SwitchSection(Section_FromNavCommand(id));
      break;
  }
  return g_saveRefused ? 1 : 0;
}
