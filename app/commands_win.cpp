// The command table, its dispatch and the state of its menu items and
// toolbar buttons.
#include "app/commands_win.h"

#include "accounts/account_delete_win.h"
#include "accounts/account_dialogs_win.h"
#include "accounts/account_export_win.h"
#include "accounts/account_import_win.h"
#include "accounts/account_lock_win.h"
#include "accounts/account_restore_win.h"
#include "accounts/open_account_win.h"
#include "accounts/options_win.h"
#include "accounts/session_win.h"
#include "app/find_win.h"
#include "app/keeper_win.h"
#include "base/app_windows_win.h"
#include "base/dialog_shape_win.h"
#include "base/ui_seam.h"
#include "extras/about_win.h"
#include "extras/help_dialog_win.h"
#include "extras/password_dialog_win.h"
#include "extras/password_report_win.h"
#include "extras/site_settings.h"
#include "extras/sysinfo_win.h"
#include "resources/resource.h"
#include "sections/live_section_win.h"
#include "sections/page_store_win.h"
#include "sections/pages_win.h"
#include "sections/records_win.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"

#include <commctrl.h>

namespace {

// --- The handlers ----------------------------------------------------------

void Command_NewAccount() { Dialog_Run(IDD_NEW_ACCOUNT, NewAccountDialog); }
void Command_OpenAccount() { Dialog_Run(IDD_OPEN_ACCOUNT, OpenAccountDialog); }
void Command_DeleteAccount() {
  Dialog_Run(IDD_DELETE_ACCOUNT, DeleteAccountDialog);
}

// The close stores the page, and asks what to do when it cannot.
void Command_Exit() {
  if (!Session_Ending()) Ui_RequestClose();
}

void Command_SendToFocus(UINT message) {
  HWND focus = GetFocus();
  if (focus != nullptr) SendMessageA(focus, message, 0, 0);
}
void Command_Cut() { Command_SendToFocus(WM_CUT); }
void Command_Copy() { Command_SendToFocus(WM_COPY); }
void Command_Paste() { Command_SendToFocus(WM_PASTE); }
void Command_Clear() { Command_SendToFocus(WM_CLEAR); }

void Command_AddRecord() {
  Record_Add(CurrentSection);
  if (Session_Ending()) return;
  Page_Load(CurrentSection);
}

void Command_DeleteRecord() {
  Record_Delete(CurrentSection);
  if (Session_Ending()) return;
  Page_Load(CurrentSection);
}

// A section whose table did not open takes no typing. The person types
// next in the page: its first field, unless the focus is in it already.
void Command_EditRecord() {
  Page_SetEditable(CurrentSection, Section_IsOpen(CurrentSection));
  const LiveSection *shown = Live_Section(CurrentSection);
  if (shown == nullptr || shown->page == nullptr) return;
  HWND focus = GetFocus();
  if (focus == nullptr || !IsChild(shown->page, focus))
    SetFocus(GetDlgItem(shown->page, shown->layout->focusControl));
}

// The keyboard's way to the keyword list (Tab leads back to the page).
void Command_KeywordList() {
  if (KeywordList != nullptr && IsWindowEnabled(KeywordList))
    SetFocus(KeywordList);
}

void Command_CompactSection() { Section_Compact(CurrentSection); }
void Command_Options() { Dialog_Run(IDD_OPTIONS, OptionsDialog); }
void Command_PasswordGenerator() {
  Dialog_Run(IDD_PASSWORD_GENERATOR, PasswordGeneratorDialog);
}
// The page was stored before the report read the tables.
void Command_PasswordReport() {
  ReportPlace chosen;
  if (ReportDialog_Run(&chosen))
    Find_Show(SearchHit{chosen.code, chosen.record, chosen.keyword, {}, {}});
}
void Command_Help() { Dialog_Run(IDD_HELP, HelpDialog); }
void Command_About() { Dialog_Run(IDD_ABOUT, AboutDialog); }
void Command_VisitSite() { Web_OpenSite(SiteIndexUrl); }

}  // namespace

// --- The rows --------------------------------------------------------------

// clang-format off
const CommandRow COMMANDS[] = {
  // id                    keys      button (id, image, tip, group start)
  //   handler                    needs                flags
  // File
  {IDM_NEW_ACCOUNT,        "Ctrl+N", {},
     Command_NewAccount,        NEED_NOTHING,        0},
  {IDM_OPEN_ACCOUNT,       "Ctrl+O",
     {IDT_OPEN_ACCOUNT, 0, "Open an existing account", false},
     Command_OpenAccount,       NEED_NOTHING,        STORES_PAGE},
  {IDM_DELETE_ACCOUNT,     nullptr,  {},
     Command_DeleteAccount,     NEED_NOTHING,        STORES_PAGE},
  {IDM_IMPORT_CSV,         nullptr,  {},
     Account_ImportCsv,         NEED_SECTION,        STORES_PAGE},
  {IDM_EXPORT_CSV,         nullptr,  {},
     Account_ExportCsv,         NEED_SECTION,        STORES_PAGE},
  {IDM_RESTORE_BACKUP,     nullptr,  {},
     Account_RestoreBackup,     NEED_SECTION,        STORES_PAGE},
  {IDM_LOCK,               "Ctrl+L", {},
     Lock_Toggle,               NEED_NOTHING,        KEEPS_RECORD},
  {IDM_EXIT,               "Ctrl+Q", {},
     Command_Exit,              NEED_NOTHING,        KEEPS_RECORD},
  // Edit
  {IDM_CUT,                nullptr,  {IDT_CUT, 1, "Cut", false},
     Command_Cut,               NEED_OPEN_TABLE,     0},
  {IDM_COPY,               nullptr,  {IDT_COPY, 2, "Copy", false},
     Command_Copy,              NEED_SECTION,        0},
  {IDM_PASTE,              nullptr,  {IDT_PASTE, 3, "Paste", false},
     Command_Paste,             NEED_OPEN_TABLE,     0},
  {IDM_CLEAR,              nullptr,  {},
     Command_Clear,             NEED_OPEN_TABLE,     0},
  {IDM_COPY_USER_NAME,     "Ctrl+B", {},
     Keeper_CopyUserName,       NEED_USER_FIELD,     KEEPS_RECORD},
  {IDM_COPY_PASSWORD,      "Ctrl+P", {},
     Keeper_CopyPassword,       NEED_PASSWORD_FIELD, KEEPS_RECORD},
  {IDM_FIND,               "Ctrl+F", {},
     Find_Run,                  NEED_SECTION,        KEEPS_RECORD},
  {IDM_PASSWORD_REPORT,    nullptr,  {},
     Command_PasswordReport,    NEED_SECTION,        STORES_PAGE},
  {IDM_ADD_RECORD,         nullptr,
     {IDT_NEW_RECORD, 4, "Create a new record", true},
     Command_AddRecord,         NEED_OPEN_TABLE,     STORES_PAGE},
  {IDM_DELETE_RECORD,      nullptr,
     {IDT_DELETE_RECORD, 5, "Delete the current record", false},
     Command_DeleteRecord,      NEED_OPEN_TABLE,     0},
  {IDM_EDIT_RECORD,        nullptr,  {},
     Command_EditRecord,        NEED_OPEN_TABLE,     0},
  {IDM_COMPACT_SECTION,    nullptr,  {},
     Command_CompactSection,    NEED_OPEN_TABLE,     STORES_PAGE},
  {IDM_OPTIONS,            nullptr,  {},
     Command_Options,           NEED_SECTION,        0},
  // Navigation (the sections' items come from the catalogue)
  {IDM_KEYWORD_LIST,       "Ctrl+K", {},
     Command_KeywordList,       NEED_SECTION,        KEEPS_RECORD},
  // Extras
  {IDM_PASSWORD_GENERATOR, "Ctrl+G", {},
     Command_PasswordGenerator, NEED_NOTHING,        0},
  {IDM_OS_VERSION,         nullptr,  {},
     SysInfo_Report,            NEED_NOTHING,        0},
  // Help
  {IDM_HELP,               "F1",     {},
     Command_Help,              NEED_NOTHING,        0},
  {IDM_ABOUT,              nullptr,  {},
     Command_About,             NEED_NOTHING,        0},
  {IDM_VISIT_SITE,         nullptr,  {},
     Command_VisitSite,         NEED_NOTHING,        0},
};
// clang-format on
const size_t COMMAND_COUNT = sizeof COMMANDS / sizeof COMMANDS[0];

// --- Dispatch --------------------------------------------------------------

const CommandRow *Command_Find(int id) {
  if (id == 0) return nullptr;
  for (const CommandRow &row : COMMANDS)
    if (row.id == id || row.button.id == id) return &row;
  return nullptr;
}

bool Command_KeepsRecord(int id) {
  const CommandRow *row = Command_Find(id);
  return row != nullptr && (row->flags & KEEPS_RECORD) != 0;
}

int Main_OnCommand(HWND, WPARAM wParam) {
  const int id = LOWORD(wParam);
  if (const CommandRow *row = Command_Find(id)) {
    if ((row->flags & STORES_PAGE) != 0) {
      // Nothing to store while no section is shown.
      if (!Page_Store(CurrentSection)) return 1;
      if (Session_Ending()) return 0;
    }
    row->run();
    return 0;
  }
  // A section's toolbar button has the section's code as its command.
  SectionCode target =
      Section_Info(id) != nullptr ? id : Section_FromNavCommand(id);
  if (target == SECTION_NONE) return 0;
  // The switch does not happen when the page cannot be stored (nor with no
  // account open).
  return Session_ShowSection(target) ? 0 : 1;
}

// --- State -----------------------------------------------------------------

bool Command_Enabled(const CommandRow &row) {
  if (row.needs == NEED_NOTHING) return true;
  if (!Session_SectionCommandsEnabled() || CurrentAccount == ACCOUNT_NONE)
    return false;
  const LiveSection *shown = Live_Section(CurrentSection);
  if (shown == nullptr) return row.needs == NEED_SECTION;
  switch (row.needs) {
    case NEED_OPEN_TABLE:
      return Live_Table(*shown) != nullptr;
    case NEED_USER_FIELD:
      return shown->row->userField != nullptr;
    case NEED_PASSWORD_FIELD:
      return shown->row->passwordField != nullptr;
    default:
      return true;
  }
}

void Commands_RefreshMenu() {
  HMENU menu = GetMenu(MainWindow);
  if (menu == nullptr) return;
  for (const CommandRow &row : COMMANDS)
    EnableMenuItem(
        menu, static_cast<UINT>(row.id),
        MF_BYCOMMAND | (Command_Enabled(row) ? MF_ENABLED : MF_GRAYED));
  const bool sections = Session_SectionCommandsEnabled();
  for (const SectionInfo &info : SECTIONS) {
    const UINT item = static_cast<UINT>(info.navCommand);
    EnableMenuItem(menu, item,
                   MF_BYCOMMAND | (sections ? MF_ENABLED : MF_GRAYED));
    const bool shown = sections && info.code == CurrentSection;
    CheckMenuItem(menu, item,
                  MF_BYCOMMAND | (shown ? MF_CHECKED : MF_UNCHECKED));
  }
}

void Commands_RefreshToolbar() {
  if (Toolbar == nullptr) return;
  for (const CommandRow &row : COMMANDS)
    if (row.button.id != 0)
      SendMessageA(Toolbar, TB_ENABLEBUTTON, row.button.id,
                   MAKELONG(Command_Enabled(row) ? 1 : 0, 0));
  const LPARAM sections = MAKELONG(Session_SectionCommandsEnabled() ? 1 : 0, 0);
  for (const SectionInfo &info : SECTIONS)
    SendMessageA(Toolbar, TB_ENABLEBUTTON, info.code, sections);
}

void Commands_Refresh() {
  Commands_RefreshMenu();
  Commands_RefreshToolbar();
}
