// The session's transitions (the rules are at the top of session_win.h).
#include "accounts/session_win.h"

#include "accounts/account_backup.h"
#include "accounts/account_dialogs_win.h"
#include "accounts/backup_setting.h"
#include "accounts/keeper_state_win.h"
#include "accounts/login_delay.h"
#include "accounts/registry.h"
#include "base/app_paths.h"
#include "base/dialog_shape_win.h"
#include "base/main_view_win.h"
#include "base/trace_win.h"
#include "base/ui_seam.h"
#include "resources/resource.h"
#include "sections/live_section_win.h"
#include "sections/page_store_win.h"
#include "sections/page_windows_win.h"
#include "sections/pages_win.h"
#include "sections/records_win.h"
#include "sections/section_tables.h"
#include "storage/secret_wipe.h"

#include <cstring>

namespace {

const char kTitlePrefix[] = "Quorvane User: ";
const char kNoAccountName[] = "No Account Opened";

// What the lock keeps to bring back: the account, its section and the
// record shown.
struct LockedPlace {
  AccountId account = ACCOUNT_NONE;
  SectionCode section = SECTION_NONE;
  long record = 0;
};
LockedPlace g_locked;

void Session_ShowTitleName(const std::string &name) {
  View_ShowTitle(kTitlePrefix + (name.empty() ? kNoAccountName : name));
}

// The lock is forgotten without an unlock (the account was closed or
// another opened): File, Lock reads Lock again.
void Session_ForgetLock() {
  const bool wasLocked = Session_State() == SESSION_LOCKED;
  g_locked = LockedPlace();
  if (wasLocked) {
    Session_Enter(SESSION_NO_ACCOUNT);
    View_ShowLocked(false);
  }
}

// The only assignments of the open account and the section shown.
void Session_SetCurrent(AccountId account, SectionCode section) {
  CurrentAccount = account;
  CurrentSection = section;
}

// Makes id the open account and shows its WWW section, where every opened
// account starts, with its toolbar button pressed. False when shut-down
// began while the section was opened.
bool Session_ShowOnWww(AccountId id) {
  Session_ForgetLock();
  Session_SetCurrent(id, SECTION_WWW);
  Account_ReadSettings(id);
  Account_ShowTitle(id);
  Section_Activate(SECTION_WWW);
  if (Session_Ending()) return false;
  View_PressSection(SECTION_WWW, true);
  Session_Enter(SESSION_ACCOUNT_OPEN);
  return true;
}

// Shows the WWW section of the account start-up has made current.
void Session_StartOnWww() {
  if (Session_Ending()) return;
  Section_Activate(SECTION_WWW);
  if (Session_Ending()) return;
  View_PressSection(CurrentSection, true);
  Session_Enter(SESSION_ACCOUNT_OPEN);
}

// Whether the section commands are enabled: from a section's activation
// to its deactivation.
bool g_sectionCommands = false;

// The account whose section tables were opened last: the one a close backs
// up. Not CurrentAccount, which a password prompt has already moved on to
// the next account when the one before is closed.
AccountId g_tablesOf = ACCOUNT_NONE;

// The backup at a close, after the tables' close: of the account whose
// tables were shown, while it is still an account. A failure is told once
// by Backup_AtClose; the tables are only read.
bool g_quietClose = false;
void Session_BackUpClosed() {
  const AccountId id = g_tablesOf;
  g_tablesOf = ACCOUNT_NONE;
  if (id == ACCOUNT_NONE || Engine.state == nullptr || !Account_Exists(id))
    return;
  Backup_AtClose(id, Backup_PolicyLoad(id), Backup_TimeNow(), !g_quietClose);
}

}  // namespace

// --- Starting --------------------------------------------------------------

void Session_Begin() {
  Session_Enter(SESSION_STARTING);
  HideTips = 0;
  HidePasswords = 0;
  RememberPassword = 0;
  Session_SetCurrent(ACCOUNT_NONE, SECTION_WWW);
  std::memset(EnteredPassword, 0, sizeof EnteredPassword);
  g_locked = LockedPlace();
}

void Session_LogIn(AccountId id) {
  if (Session_Ending()) return;
  // Until an account opens the window keeps the title it was made with.
  const std::string ownTitle = View_Title();
  Session_SetCurrent(id, SECTION_WWW);
  Account_ReadSettings(CurrentAccount);
  // A prompt for another account than the default one (whose record is
  // gone) names it: the title says whose password it asks for.
  if (id != Accounts_DefaultAccount()) Account_ShowTitle(id);
  if (!Account_PromptPassword(CurrentAccount)) {
    Session_SetCurrent(ACCOUNT_NONE, SECTION_NONE);
    if (Session_Ending()) return;
    View_ShowTitle(ownTitle);
    Session_Enter(SESSION_NO_ACCOUNT);
    return;
  }
  Session_StartOnWww();
}

// The account shown is the one the dialog created, which is not always 1
// (a new Accounts.dbf beside an older Master.dbf goes on with its ids); when
// the dialog created nothing, no account opens, so no table of an account
// whose password was not just set is ever shown.
void Session_FirstRun() {
  if (Session_Ending()) return;
  Session_SetCurrent(1, SECTION_WWW);
  const AccountId created = Account_AskNewAccount();
  if (Session_Ending()) return;
  if (created <= 0) {
    Session_SetCurrent(ACCOUNT_NONE, SECTION_NONE);
    Account_ShowNoAccountTitle();
    Session_Enter(SESSION_NO_ACCOUNT);
    return;
  }
  Session_SetCurrent(created, CurrentSection);
  Account_ReadSettings(created);
  Account_ShowTitle(created);
  Session_StartOnWww();
}

void Session_StartWithoutAccount() {
  if (Session_Ending()) return;
  Session_SetCurrent(ACCOUNT_NONE, SECTION_NONE);
  Session_Enter(SESSION_NO_ACCOUNT);
}

// --- The password prompt ---------------------------------------------------

bool Account_PromptPassword(AccountId id) {
  const AccountId previous = CurrentAccount;
  Session_SetCurrent(id, CurrentSection);
  Account_ReadSettings(id);
  const INT_PTR answer = Dialog_Run(IDD_ACCOUNT_PASSWORD, PasswordDialog);
  if (Session_Ending()) {  // the registry was closed inside the prompt
    Secret_Wipe(EnteredPassword, sizeof EnteredPassword);
    return false;
  }
  // The prompt has checked the password (the login delay first) and wiped
  // it.
  const bool unlocked = answer == 0 && PasswordDialog_Right();
  Secret_Wipe(EnteredPassword, sizeof EnteredPassword);
  if (unlocked) {
    Account_ShowTitle(id);
    return true;
  }
  // Taken before the account before is put back, whose settings' read is
  // a lookup of its own.
  const std::string unread =
      answer == 0 && PasswordDialog_Unread() ? LoginDelay_UnreadText(id) : "";
  Session_SetCurrent(previous, CurrentSection);
  Account_ReadSettings(previous);
  if (!unread.empty()) {
    const std::string text = unread + " The account was not opened.";
    Ui_MessageBox(text.c_str(), "Password", MB_OK | MB_ICONERROR);
  } else if (answer == 0) {
    Ui_MessageBox("Invalid Password", "Password", MB_OK);
  }
  return false;
}

bool Account_PromptUnlock(AccountId id) {
  const bool answered = Account_IdValid(id) && Account_AskUnlock(id);
  Secret_Wipe(EnteredPassword, sizeof EnteredPassword);
  if (Session_Ending()) return false;  // the registry closed inside it
  // The prompt has checked the password (the login delay first).
  const bool unlocked = answered && PasswordDialog_Right();
  if (answered && !unlocked && PasswordDialog_Unread()) {
    const std::string text =
        LoginDelay_UnreadText(id) + " The account stays locked.";
    Ui_MessageBox(text.c_str(), "Password", MB_OK | MB_ICONERROR);
  } else if (answered && !unlocked) {
    Ui_MessageBox("Invalid Password", "Password", MB_OK);
  }
  return unlocked;
}

SessionSnapshot Session_Keep() {
  return {CurrentAccount, HideTips, HidePasswords, RememberPassword,
          View_Title()};
}

void Session_PutBack(const SessionSnapshot &snapshot) {
  Session_SetCurrent(snapshot.account, CurrentSection);
  HideTips = snapshot.hideTips;
  HidePasswords = snapshot.hidePasswords;
  RememberPassword = snapshot.rememberPassword;
  View_ShowTitle(snapshot.title);
}

// --- Opening and closing accounts ------------------------------------------

bool Account_OpenByName(const char *name) {
  const AccountId id = Account_FindByName(name);
  if (id == 0 && Accounts_UnreadRecords() > 0) {
    // The account's record may be the one that could not be read: its
    // password cannot be checked, so none is asked for.
    const std::string text =
        LoginDelay_UnreadNameText(name) + " The account was not opened.";
    Ui_MessageBox(text.c_str(), "Password", MB_OK | MB_ICONERROR);
    return false;
  }
  if (!Account_PromptPassword(id)) return false;
  Account_Close();
  return Session_ShowOnWww(id);
}

AccountId Account_CreateAndOpen() {
  if (Session_Ending()) return 0;
  const AccountId id = Account_AskNewAccount();
  if (id == 0 || Session_Ending()) {
    Session_SetCurrent(ACCOUNT_NONE, SECTION_NONE);
    Account_ShowNoAccountTitle();
    return 0;
  }
  Session_ShowOnWww(id);
  return id;
}

void Account_Close() {
  if (CurrentAccount != ACCOUNT_NONE) {
    Keeper_OnAccountClosed();
    Account_WriteSettings(CurrentAccount);
    Section_Deactivate(CurrentSection);
    Session_SetCurrent(ACCOUNT_NONE, SECTION_NONE);
    Session_BackUpClosed();
  }
  Session_ForgetLock();
  Session_Enter(SESSION_NO_ACCOUNT);
}

// --- The section shown -----------------------------------------------------

void Section_Activate(SectionCode code) {
  Session_SetCurrent(CurrentAccount, code);
  if (Account_IdValid(CurrentAccount)) g_tablesOf = CurrentAccount;
  Account_OpenFile(code, CurrentAccount);
  Trace_Mark("activate: table opened");
  if (Session_Ending()) return;
  // A table that could not be opened leaves its record commands greyed;
  // the other sections stay a click away.
  Menu_EnableSectionCommands();
  Keeper_OnAccountShown();
  LiveSection *section = Live_Section(code);
  if (section == nullptr) return;
  Page_SetEditable(*section, false);
  // Nor does it show anything of an earlier account, or take typing.
  if (Live_Table(*section) == nullptr) Page_Clear(*section);
  Page_Show(*section, true);
  KeywordList_Fill(*section);
  Trace_Mark("activate: list filled");
  Page_ReadRecord(*section);
  Trace_Mark("activate: record read");
}

void Section_Deactivate(SectionCode code) {
  Menu_DisableSectionCommands();
  LiveSection *section = Live_Section(code);
  if (section == nullptr) return;
  Page_Show(*section, false);
  Section_CloseTable(code);
}

void Menu_DisableSectionCommands() {
  g_sectionCommands = false;
  Page_SetEditable(CurrentSection, false);
  View_CommandsChanged();
}

void Menu_EnableSectionCommands() {
  g_sectionCommands = true;
  View_CommandsChanged();
}

bool Session_SectionCommandsEnabled() { return g_sectionCommands; }

bool Session_ShowSection(SectionCode code) {
  if (CurrentAccount == ACCOUNT_NONE) return false;
  Trace_Mark("switch: begun");
  if (!Page_Store(CurrentSection)) {
    // The switch does not happen: the pressed button stays the shown
    // section's.
    if (!Session_Ending()) View_PressSection(CurrentSection, true);
    return false;
  }
  if (Session_Ending()) return false;
  View_PressSection(CurrentSection, false);
  Section_Deactivate(CurrentSection);
  if (Session_Ending()) return false;
  Section_Activate(code);
  if (Session_Ending()) return false;
  View_PressSection(CurrentSection, true);
  Trace_Mark("switch: done");
  return true;
}

bool Session_WithTablesClosed(const std::function<void()> &work, ReopenAt at) {
  if (Session_State() != SESSION_ACCOUNT_OPEN ||
      CurrentAccount == ACCOUNT_NONE || Session_Ending())
    return false;
  const SectionCode section = CurrentSection;
  LiveSection *shown = Live_Section(section);
  if (shown != nullptr && !Page_Store(*shown)) return false;
  if (Session_Ending()) return false;
  DATA4 *table = shown != nullptr ? Live_Table(*shown) : nullptr;
  const long record = table != nullptr ? d4recNo(table) : 0;
  // The section's toolbar button stays pressed: the same section comes
  // back.
  Section_Deactivate(section);
  if (Session_Ending()) return false;
  work();
  if (Session_Ending()) return false;
  Section_Activate(section);
  if (Session_Ending()) return false;
  if (at == REOPEN_SAME_RECORD && shown != nullptr && record > 0)
    KeywordList_ShowRecord(*shown, record);
  return true;
}

// --- The lock --------------------------------------------------------------

void Session_Lock() {
  if (Session_State() == SESSION_LOCKED || CurrentAccount == ACCOUNT_NONE ||
      Session_Ending())
    return;
  const SectionCode section = CurrentSection;
  LiveSection *shown = Live_Section(section);
  // Stored as a section switch stores; a page that cannot be stored (the
  // person has been told) keeps the account open with the typing, and the
  // next lock that falls due tries again.
  if (shown != nullptr && !Page_Store(*shown)) return;
  if (Session_Ending()) return;
  DATA4 *table = shown != nullptr ? Live_Table(*shown) : nullptr;
  const long record = table != nullptr ? d4recNo(table) : 0;
  const AccountId id = CurrentAccount;
  if (section != SECTION_NONE) View_PressSection(section, false);
  Account_Close();
  if (Session_Ending()) return;
  if (shown != nullptr) Page_Clear(*shown);
  KeywordList_Clear();
  g_locked = {id, section, record};
  Session_Enter(SESSION_LOCKED);
  Session_ShowTitleName(Account_GetName(id) + " (locked)");
  View_ShowLocked(true);
}

bool Session_Unlock() {
  if (Session_State() != SESSION_LOCKED) return false;
  const LockedPlace place = g_locked;
  if (!Account_PromptUnlock(place.account)) {
    // Wrong (the prompt said "Invalid Password") or cancelled: still
    // locked, and the title says so.
    if (!Session_Ending())
      Session_ShowTitleName(Account_GetName(place.account) + " (locked)");
    return false;
  }
  const SectionCode section =
      place.section != SECTION_NONE ? place.section : SECTION_WWW;
  Session_ForgetLock();
  Session_SetCurrent(place.account, section);
  Account_ReadSettings(place.account);
  Account_ShowTitle(place.account);
  Section_Activate(section);
  if (Session_Ending()) return true;
  View_PressSection(section, true);
  Session_Enter(SESSION_ACCOUNT_OPEN);
  if (LiveSection *unlocked = Live_Section(section))
    KeywordList_ShowRecord(*unlocked, place.record);
  return true;
}

AccountId Session_LockedAccount() { return g_locked.account; }

// --- Closed ----------------------------------------------------------------

void Session_Close(bool quiet) {
  g_quietClose = quiet;
  // The page was stored before the shut-down began, and a store that failed
  // was told and answered (or, as the session ends, tried once): what the
  // table's close cannot write is not asked about again.
  Section_CloseTable(CurrentSection, false);
  Account_Close();
  // The shut-down may run inside a modal dialog's loop, whose caller still
  // holds table handles: the tables are closed here (their handles then
  // answer every call with an error), and the context is released only
  // once the message loop has returned (App_ReleaseEngine).
  if (Engine.state != nullptr) code4closeAll(&Engine);
  AccountsTable = nullptr;
  g_quietClose = false;
  Session_Enter(SESSION_CLOSED);
}

// --- The title -------------------------------------------------------------

void Account_ShowTitle(AccountId id) {
  Session_ShowTitleName(Account_GetName(id));
}

void Account_ShowNoAccountTitle() { Session_ShowTitleName(std::string()); }
