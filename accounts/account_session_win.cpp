// The open account: opening one on its WWW section, closing it, and the
// main window's title that names it.
#include "accounts/account_session_win.h"

#include "accounts/account_dialogs_win.h"
#include "accounts/registry.h"
#include "base/app_windows_win.h"
#include "accounts/keeper_state_win.h"
#include "accounts/account_lock_win.h"
#include "sections/section_catalog.h"
#include "sections/section_switch_win.h"

#include <commctrl.h>

#include <string>

namespace {

// Switches the main window between accounts through the shared CurrentAccount and CurrentSection.
// Opening by name prompts first, then closes what was open, then shows the WWW section. Closing
// leaves the title alone, so a caller that ends with no account sets it.
const char TitlePrefix[] = "Quorvane User: ";
const char NoAccountName[] = "No Account Opened";

void SetTitleName(const char *name) {
  std::string title = TitlePrefix;
  title += (name != nullptr && name[0] != '\0') ? name : NoAccountName;
  SetWindowTextA(MainWindow, title.c_str());
}

void PressSectionButton(SectionCode code) {
  if (Toolbar != nullptr) SendMessageA(Toolbar, TB_CHECKBUTTON, code, 1);
}

}  // namespace

bool Account_ShowOnWww(AccountId id) {
  // A lock left standing would make Lock_Now return early while this account is open.
  Lock_Forget();
  CurrentAccount = id;
  CurrentSection = SECTION_WWW;
  Account_ReadSettings(id);
  Account_ShowTitle(id);
  Section_Activate(SECTION_WWW);
  if (ShutdownBegun) return false;
  PressSectionButton(SECTION_WWW);
  return true;
}

bool Account_OpenByName(const char *name) {
  AccountId id = Account_FindByName(name);
  if (!Account_PromptPassword(id)) return false;
  // The prompt has already made id current, so closing writes the option flags under id, while
  // CurrentSection still names the section open before.
  Account_Close();
  return Account_ShowOnWww(id);
}

void Account_Close() {
  if (CurrentAccount == ACCOUNT_NONE) return;
  Keeper_OnAccountClosed();
  // Needs CurrentAccount, so it runs before the reset below.
  Account_WriteSettings(CurrentAccount);
  Section_Deactivate(CurrentSection);
  CurrentSection = SECTION_NONE;
  CurrentAccount = ACCOUNT_NONE;
}

void Account_ShowTitle(AccountId id) {
  SetTitleName(Account_GetName(id).c_str());
}

void Account_ShowNoAccountTitle() { SetTitleName(nullptr); }
