// Helpers of the account tests: reading the registry files as they are on
// disk (independently of the engine), restarting the program in-process,
// and scripted runs of the account dialogs.
#ifndef QUORVANE_TESTS_GUI_ACCOUNTS_SUPPORT_H
#define QUORVANE_TESTS_GUI_ACCOUNTS_SUPPORT_H

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "base/app_state.h"
#include "base/app_windows_win.h"
#include "tests/gui/gui_support.h"

// One record of a table file: field name to its stored text (blank-padded,
// as in the file).
using DbfRecord = std::map<std::string, std::string>;

// The records of a .dbf file that are not marked deleted; *ok (when given)
// tells whether the file could be read and parsed.
std::vector<DbfRecord> Dbf_Read(const std::string &path, bool *ok = nullptr);
// The record count the file's header holds; -1 when it cannot be read.
long Dbf_HeaderCount(const std::string &path);
// A stored text without its trailing blanks; an integer field as a number
// (blank reads 0).
std::string Dbf_Text(const DbfRecord &record, const std::string &field);
int Dbf_Int(const DbfRecord &record, const std::string &field);

bool Path_IsDirectory(const std::string &path);
bool Path_IsFile(const std::string &path);

// The names of the nine section tables' files of an account.
std::vector<std::string> SectionTableFiles(AccountId id);

class AccountsTest : public GuiTest {
 protected:
  // Shut-down and start-up again from the registry on (the windows stay):
  // the open account is closed and its options stored, every table is
  // closed and the engine released; then the start-up opens the registry
  // again and asks for the start-up account's password (queue the answer
  // first).
  void Restart();
  // Runs the New User Account dialog and answers it; the id it created, or
  // 0.
  AccountId CreateAccount(const std::string &name, const std::string &password);
  // Queues the answers of an Account Password prompt.
  void ExpectPrompt(const std::string &password, bool remember = false,
                    int button = IDOK);
  // Queues the answer of the "Unlock Quorvane" prompt.
  void ExpectUnlock(const std::string &password, int button = IDOK);
  // Runs a dialog of the program from its template, owned by MainWindow, as
  // the program runs it (Dialog_Run).
  INT_PTR RunDialog(int templateId, DLGPROC procedure);
  // Opens account name through "Open User Account" with password; the
  // messages seen are checked by the caller.
  void OpenThroughDialog(const std::string &name, const std::string &password,
                         bool makeDefault = false);
  // Accounts.dbf and Master.dbf as on disk.
  std::vector<DbfRecord> AccountsOnDisk();
  DbfRecord MasterOnDisk();
  std::string AccountDir(AccountId id) { return AppDir() + std::to_string(id); }
  std::string Title() { return Gui_WindowText(MainWindow); }
};

// Queues action once the message that the current one posts has run: for
// a step of an outer dialog (the "Done" of "Delete User Account") that must
// wait until the flow started from it has come back to it.
void Gui_ExpectLater(DialogAction action);
// The same for the outer dialog's next step, queued when last (a step of
// the flow nested in it) is taken.
void Gui_ExpectThen(DialogAction last, DialogAction next);

// Whether the section's page is shown (its own visibility, whatever the
// main window's).
bool PageShown(SectionCode code);

// A fault hook (storage/osfile.h) that fails every write to Accounts.dbf
// alone, as a full disk would.
bool FailAccountsWrites(const char *operation, const std::string &path);

// The entries of a list box.
std::vector<std::string> ListEntries(HWND dialog, int id);

// Selects the entry text of list box id (the first one when several are
// equal; index picks another).
void SelectEntry(HWND dialog, int id, const std::string &text, int index = 0);

#endif
