// The state of the section-dependent commands: their menu items and
// toolbar buttons greyed and enabled together.
#include "sections/section_commands_win.h"

#include "accounts/keeper_state_win.h"

#include "base/app_state.h"
#include "base/app_windows_win.h"
#include "resources/resource.h"
#include "sections/pages_win.h"
#include "sections/section_catalog.h"

#include <commctrl.h>

namespace {

// The section-dependent menu items and toolbar buttons besides the
// sections' own (their Navigation commands and buttons).
const int kSectionMenuItems[] = {
    IDM_CUT,        IDM_COPY,          IDM_PASTE,       IDM_CLEAR,
    IDM_ADD_RECORD, IDM_DELETE_RECORD, IDM_EDIT_RECORD, IDM_COMPACT_SECTION,
    IDM_OPTIONS,
};
const int kSectionButtons[] = {IDT_CUT, IDT_COPY, IDT_PASTE, IDT_NEW_RECORD,
                               IDT_DELETE_RECORD};

void Menu_SetSectionCommands(bool enabled) {
  HMENU menu = GetMenu(MainWindow);
  const UINT menuState = MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED);
  const LPARAM buttonState = MAKELONG(enabled ? 1 : 0, 0);
  if (menu != nullptr) {
    for (const SectionInfo &info : SECTIONS)
      EnableMenuItem(menu, info.navCommand, menuState);
    for (int id : kSectionMenuItems) EnableMenuItem(menu, id, menuState);
  }
  if (Toolbar != nullptr) {
    for (int id : kSectionButtons)
      SendMessageA(Toolbar, TB_ENABLEBUTTON, id, buttonState);
    for (const SectionInfo &info : SECTIONS)
      SendMessageA(Toolbar, TB_ENABLEBUTTON, info.code, buttonState);
  }
  Keeper_UpdateMenu(enabled);
}

// The record commands a section whose table is not open cannot run (its
// navigation stays usable).
const int kRecordMenuItems[] = {
    IDM_CUT,           IDM_PASTE,       IDM_CLEAR,          IDM_ADD_RECORD,
    IDM_DELETE_RECORD, IDM_EDIT_RECORD, IDM_COMPACT_SECTION};
const int kRecordButtons[] = {IDT_CUT, IDT_PASTE, IDT_NEW_RECORD,
                              IDT_DELETE_RECORD};

}  // namespace

void Menu_DisableSectionCommands() {
  Menu_SetSectionCommands(false);
  Page_SetEditable(CurrentSection, false);
}

void Menu_EnableSectionCommands() { Menu_SetSectionCommands(true); }

void Menu_GreyRecordCommands() {
  HMENU menu = GetMenu(MainWindow);
  if (menu != nullptr)
    for (int id : kRecordMenuItems)
      EnableMenuItem(menu, id, MF_BYCOMMAND | MF_GRAYED);
  if (Toolbar != nullptr)
    for (int id : kRecordButtons)
      SendMessageA(Toolbar, TB_ENABLEBUTTON, id, MAKELONG(0, 0));
}
