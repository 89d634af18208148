// Section activation and deactivation: the table steps are the registry's
// (Account_OpenFile, Section_CloseTable); here the page is shown or hidden,
// the keyword list filled, the record shown and the Navigation menu's check
// mark set.
#include "sections/section_switch_win.h"

#include "base/app_windows_win.h"
#include "base/trace_win.h"
#include "sections/live_section_win.h"
#include "sections/pages_win.h"
#include "sections/records_win.h"
#include "sections/section_catalog.h"
#include "sections/section_commands_win.h"
#include "sections/section_tables.h"

#include <windows.h>

namespace {
void Section_CheckNavigation(SectionCode code, UINT check) {
  const SectionInfo *info = Section_Info(code);
  HMENU menu = GetMenu(MainWindow);
  if (info == nullptr || menu == nullptr) return;
  CheckMenuItem(menu, static_cast<UINT>(info->navCommand),
                MF_BYCOMMAND | check);
}
}  // namespace

void Section_Activate(SectionCode code) {
  CurrentSection = code;
  Account_OpenFile(code, CurrentAccount);
  Trace_Mark("activate: table opened");
  if (ShutdownBegun) return;
  Menu_EnableSectionCommands();
  LiveSection *section = Live_Section(code);
  if (section == nullptr) return;
  Page_SetEditable(*section, false);
  // A table that could not be opened shows nothing of an earlier account
  // and takes no typing; the other sections stay a click away.
  if (Live_Table(*section) == nullptr) {
    Page_Clear(*section);
    Menu_GreyRecordCommands();
  }
  ShowWindow(section->page, SW_SHOW);
  KeywordList_Fill(*section);
  Trace_Mark("activate: list filled");
  Page_ReadRecord(*section);
  Trace_Mark("activate: record read");
  Section_CheckNavigation(code, MF_CHECKED);
}

void Section_Deactivate(SectionCode code) {
  Menu_DisableSectionCommands();
  LiveSection *section = Live_Section(code);
  if (section == nullptr) return;
  ShowWindow(section->page, SW_HIDE);
  Section_CloseTable(code);
  Section_CheckNavigation(code, MF_UNCHECKED);
}
