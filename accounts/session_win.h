// The session: the one owner of the open account (CurrentAccount), the
// section shown (CurrentSection), the lock and the shut-down. Nothing else
// assigns CurrentAccount or CurrentSection. Its states are named in
// base/session_state.h; it talks to the main window through the view
// (base/main_view_win.h), never through the window's handles.
//
// The states:
//  Starting      from the entry point until start-up has chosen an account.
//                The window shows; every section command is greyed.
//  No account    CurrentAccount and CurrentSection are -1; the section
//                commands are greyed; File, Extras and Help work.
//  Account open  CurrentAccount is the open account and CurrentSection one
//                of the nine: exactly one section is active (its table
//                open, its page shown, its Navigation item checked).
//  Locked        as No account, and the locked account, its section and
//                its record are kept for the unlock; the title ends in
//                "(locked)" and File, Lock reads Unlock.
//  Shutting down a fatal error (App_FatalError) or a start-up that cannot
//                go on has begun the shut-down: nothing of the interrupted
//                operation runs any more (Session_Ending).
//  Closed        after the shut-down: every table is closed; only the end
//                of the message loop remains.
//
// The transitions, one function each, and what each closes, flushes,
// greys and clears (a page is stored, Page_Store, before anything moves
// away from its record; when that fails the person is told and the
// transition does not happen):
//  Session_Begin               any -> Starting. The option flags, the
//                              entered password and the lock are cleared.
//  Session_LogIn(id)           Starting -> Account open (the password was
//                              right: the WWW section is shown), or
//                              No account (cancelled or wrong; the title
//                              is the one the window was made with). The
//                              prompt names the account in the title only
//                              when it is not the default one.
//  Session_FirstRun            Starting -> Account open (New User Account
//                              created one, shown on WWW) or No account
//                              (the title says "No Account Opened").
//  Session_StartWithoutAccount Starting -> No account (Accounts.dbf is
//                              there but does not open).
//  Account_OpenByName(name)    No account, Account open, Locked -> Account
//                              open, when the password was right: the open
//                              account's options are written back, its
//                              section deactivated (table closed), then the
//                              new account is shown on WWW. Otherwise
//                              nothing changes.
//  Account_CreateAndOpen       No account -> Account open, or No account
//                              when New User Account created nothing.
//  Account_Close               Account open -> No account: the program's
//                              copy leaves the clipboard, the options are
//                              written back, the section is deactivated
//                              (its changed record written as the table
//                              closes), and then the tables of the account
//                              whose section was shown are backed up
//                              (Backup_AtClose: a copy only when they
//                              changed; none for an account just deleted).
//                              Locked -> No account: the lock is
//                              forgotten. The title stays. Every close
//                              passes here: switching account, the lock,
//                              Exit and the shut-down.
//  Session_ShowSection(code)   Account open -> Account open on section code:
//                              the page stored, the section deactivated,
//                              code activated, its toolbar button pressed.
//  Session_Lock                Account open -> Locked: the page stored, the
//                              clipboard cleared, the account closed as
//                              Account_Close does, the page and keyword
//                              list emptied.
//  Session_Unlock              Locked -> Account open, when the password
//                              was right: the same section and record.
//  Session_WithTablesClosed(work)
//                              Account open -> Account open: the page
//                              stored, the section deactivated, so that no
//                              table of the account is open while work
//                              runs (an import, an export or a restore
//                              replaces or reads the files), then the same
//                              section activated again, on the same record
//                              or its first.
//  Session_Close               any -> Closed: the shown table closed
//                              without asking again (the close box has
//                              stored the page, or asked), the account
//                              closed, every table closed.
//  (App_FatalError)            any -> Shutting down.
//
// A password prompt (Account_PromptPassword) is no state of its own: while
// it asks, the prompted account is CurrentAccount with its option flags
// loaded, and it stays so when the password was right; otherwise the
// account before is put back. A deletion that stops after a right
// password puts the account before back with Session_PutBack.
#ifndef QUORVANE_ACCOUNTS_SESSION_WIN_H
#define QUORVANE_ACCOUNTS_SESSION_WIN_H

#include "base/app_state.h"
#include "base/session_state.h"

#include <functional>
#include <string>

void Session_Begin();
void Session_LogIn(AccountId id);
void Session_FirstRun();
void Session_StartWithoutAccount();

// Asks for the password of account id ("Account Password", template 126).
// True when the right password was given: id is then CurrentAccount, its
// option flags are loaded and the title names it. False when the prompt was
// cancelled or the password was wrong ("Invalid Password"): CurrentAccount
// and the option flags are put back as they were found. A try the login
// delay does not take keeps the prompt open (accounts/password_try_win.h,
// the check every prompt makes).
bool Account_PromptPassword(AccountId id);
// Asks for the password of the locked account id ("Unlock Quorvane", which
// names the account and starts empty) and checks it as the login does,
// against the stored form. True when it was right; a wrong one has been
// told ("Invalid Password"). Nothing of the session changes here.
bool Account_PromptUnlock(AccountId id);

// What a right password at a prompt changes (the account current, its
// option flags and the title), kept to be put back.
struct SessionSnapshot {
  AccountId account;
  int hideTips;
  int hidePasswords;
  int rememberPassword;
  std::string title;
};
SessionSnapshot Session_Keep();
void Session_PutBack(const SessionSnapshot &snapshot);

// True when the account was opened.
bool Account_OpenByName(const char *name);
// Returns the created id, or 0.
AccountId Account_CreateAndOpen();
void Account_Close();

// Makes code the active section: its table opened (Account_OpenFile), the
// section commands enabled (its Navigation item checked), its page shown
// read-only, the keyword list filled, the first record read. A table that
// could not be opened leaves an empty page and the record commands greyed.
void Section_Activate(SectionCode code);
// Makes the active section inactive: the section commands greyed, the page
// hidden, the table closed. CurrentSection is left to the caller.
void Section_Deactivate(SectionCode code);
// The section commands (those that need a section shown: the command
// table says which) greyed, with the page of CurrentSection made
// read-only, or enabled; the main window sets its menu and toolbar from
// them. Greyed from start-up until the first activation.
void Menu_DisableSectionCommands();
void Menu_EnableSectionCommands();
bool Session_SectionCommandsEnabled();
// False when the page could not be stored (the shown section's button is
// pressed again) or the shut-down began.
bool Session_ShowSection(SectionCode code);

// Where the section shown stands once Session_WithTablesClosed opens its
// table again.
enum ReopenAt {
  REOPEN_SAME_RECORD,  // the record shown before (the first when it is gone)
  REOPEN_FIRST_RECORD  // the first (the tables were replaced)
};
// Runs work with every table of the open account closed, then shows the
// same section again. False, with work not run, when no account is open or
// the page could not be stored (the person has been told); false too when
// the shut-down began meanwhile (nothing is shown again then).
bool Session_WithTablesClosed(const std::function<void()> &work, ReopenAt at);

void Session_Lock();
// False when the account stays locked (or none was).
bool Session_Unlock();
// The locked account; ACCOUNT_NONE when none is.
AccountId Session_LockedAccount();

// quiet: the end of the Windows session, when nothing may wait for an
// answer: a backup that cannot be written is not told.
void Session_Close(bool quiet = false);

// Sets the main window's title to "Quorvane User: " and the account's name,
// or "No Account Opened" when no record has the id.
void Account_ShowTitle(AccountId id);
// Sets the title that names no account: "Quorvane User: No Account Opened".
void Account_ShowNoAccountTitle();

#endif
