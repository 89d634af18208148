// The command table: one row a command, giving its menu item, its
// accelerator, its toolbar button and tip, its handler, what it needs to be
// enabled and whether the page is stored before it runs. Dispatch is a
// lookup in the rows, and one refresh reads them to set the state of every
// menu item and toolbar button. A new command is one row and its handler
// (and its resource entries: the id, the menu item, the accelerator, the
// button's image in the toolbar strip).
//
// The nine sections' commands (their Navigation items and toolbar
// buttons) are not rows here: they come from the section catalogue, each
// enabled while a section is shown and checked while it is its own.
#ifndef QUORVANE_APP_COMMANDS_WIN_H
#define QUORVANE_APP_COMMANDS_WIN_H

#include "base/app_state.h"

#include <windows.h>

#include <cstddef>

// What a command needs to be enabled; its menu item and toolbar button are
// greyed while it is not met.
enum CommandNeed {
  NEED_NOTHING,         // always available
  NEED_SECTION,         // an open account with a section shown
  NEED_OPEN_TABLE,      // the section shown has its table open
  NEED_USER_FIELD,      // the section shown has a user-name field
  NEED_PASSWORD_FIELD,  // the section shown has a password field
};

// A command's toolbar button: its command id, its image in the toolbar
// strip, its tooltip, and whether a separator stands before it. A row
// without a button has {} here.
struct CommandButton {
  int id;
  int image;
  const char *tip;
  bool groupStart;
};

enum CommandFlag {
  // The page is stored before the command runs; when it cannot be, the
  // person is told and the command does not run.
  STORES_PAGE = 1,
  // After the command came from its accelerator, the page is not stored
  // again nor the keyword list's record sought (copying keeps the editing
  // and the record; lock, unlock and Find keep the record among equal
  // keywords; an Exit answered No has asked about the page's store once).
  KEEPS_RECORD = 2
};

struct CommandRow {
  int id;            // the menu item's command id
  const char *keys;  // the accelerator as the menu shows it; null for none
  CommandButton button;
  void (*run)();
  CommandNeed needs;
  unsigned flags;  // CommandFlag
};

// The rows, in the order of the menu; the toolbar's buttons stand in this
// order too, before the sections'.
extern const CommandRow COMMANDS[];
extern const size_t COMMAND_COUNT;

// The row whose menu item or toolbar button is id; null for none.
const CommandRow *Command_Find(int id);
// Runs the command whose id is the low word of wParam (a row's, or a
// section's Navigation item or toolbar button); 0, or 1 when the page could
// not be stored before the command (which then did not run). Ids that are
// no command (the keyword list's notifications carry 0) do nothing.
int Main_OnCommand(HWND window, WPARAM wParam);
// Whether the command id, from its accelerator, keeps the record
// (KEEPS_RECORD).
bool Command_KeepsRecord(int id);
// Whether the command's needs are met now.
bool Command_Enabled(const CommandRow &row);

// Sets every menu item's state from the rows and the catalogue (enabled,
// and the shown section's Navigation item checked).
void Commands_RefreshMenu();
// Sets every toolbar button's enabled state from the rows and the catalogue.
void Commands_RefreshToolbar();
// Both.
void Commands_Refresh();

#endif
