// The dialogs that log in, unlock and create user accounts: "Account
// Password", "Unlock Quorvane" and "New User Account". They call the registry
// and the section tables only; what a login or a new account changes is the
// session's.
#include "accounts/account_dialogs_win.h"

#include <cstring>
#include <string>
#include <vector>

#include "accounts/account_directory_win.h"
#include "accounts/account_privacy.h"
#include "accounts/password_try_win.h"
#include "accounts/registry.h"
#include "base/app_paths.h"
#include "base/app_windows_win.h"
#include "base/dialog_shape_win.h"
#include "base/ui_seam.h"
#include "resources/resource.h"
#include "sections/section_tables.h"
#include "storage/secret_wipe.h"

namespace {

// Buffer sizes of the dialogs' texts (one more than the characters kept).
enum { NAME_BUFFER_SIZE = 100, PASSWORD_BUFFER_SIZE = 50 };

// The account the last run of the "New User Account" dialog created.
AccountId LastCreatedAccount = 0;

// The account "Unlock Quorvane" unlocks.
AccountId UnlockAccount = ACCOUNT_NONE;

// Whether the password of the last prompt that ended with OK was right.
bool PromptRight = false;
// Whether the account's record could not be read at the last try.
bool PromptUnread = false;

bool IsChecked(HWND dialog, int id) {
  return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

// Whether a user name holds something besides blanks: trailing blanks are
// not kept, so a name of blanks alone could never be chosen again.
bool NameGiven(const char *name) {
  for (const char *p = name; *p != '\0'; ++p) {
    if (*p != ' ') return true;
  }
  return false;
}

// --- "Account Password" ---------------------------------------------------

void Password_OnInit(HWND dialog) {
  SendDlgItemMessageA(dialog, IDC_PASSWORD_TEXT, EM_LIMITTEXT,
                      sizeof EnteredPassword - 1, 0);
  if (RememberPassword == 1) {
    CheckDlgButton(dialog, IDC_PASSWORD_REMEMBER, BST_CHECKED);
    std::string stored = Account_GetPassword(CurrentAccount);
    SetDlgItemTextA(dialog, IDC_PASSWORD_TEXT, stored.c_str());
    Secret_WipeString(&stored);
  } else {
    CheckDlgButton(dialog, IDC_PASSWORD_REMEMBER, BST_UNCHECKED);
  }
  PromptRight = false;
  PromptUnread = false;
  Prompt_ShowWait(dialog, IDC_PASSWORD_WAIT, CurrentAccount);
  SetFocus(GetDlgItem(dialog, IDC_PASSWORD_TEXT));
}

// The password typed in box is checked here (the login delay first) and
// wiped at once: it is kept no longer than the check needs. A try the
// delay does not take keeps the prompt open, with the typing selected for
// the next try (false); otherwise PromptRight tells the outcome (true).
bool Prompt_CheckTyped(HWND dialog, int box, int waitLine, AccountId id) {
  Secret_Wipe(EnteredPassword, sizeof EnteredPassword);
  SendDlgItemMessageA(dialog, box, WM_GETTEXT, sizeof EnteredPassword,
                      reinterpret_cast<LPARAM>(EnteredPassword));
  const LoginTryOutcome outcome =
      Prompt_TryPassword(dialog, waitLine, id, EnteredPassword);
  Secret_Wipe(EnteredPassword, sizeof EnteredPassword);
  if (outcome == LOGIN_TRY_WAIT) {
    HWND typed = GetDlgItem(dialog, box);
    SetFocus(typed);
    SendMessageA(typed, EM_SETSEL, 0, -1);
    return false;
  }
  PromptRight = outcome == LOGIN_TRY_RIGHT;
  PromptUnread = outcome == LOGIN_TRY_UNREADABLE;
  return true;
}

void Password_OnOk(HWND dialog) {
  RememberPassword = IsChecked(dialog, IDC_PASSWORD_REMEMBER) ? 1 : 0;
  if (Prompt_CheckTyped(dialog, IDC_PASSWORD_TEXT, IDC_PASSWORD_WAIT,
                        CurrentAccount))
    EndDialog(dialog, 0);
}

// --- "Unlock Quorvane" ----------------------------------------------------

// Empty when it appears, whatever Remember Password says: the lock asks
// for the password again.
void Unlock_OnInit(HWND dialog) {
  const std::string prompt =
      "Enter the password of " + Account_GetName(UnlockAccount) + " to unlock.";
  SetDlgItemTextA(dialog, IDC_UNLOCK_PROMPT, prompt.c_str());
  SendDlgItemMessageA(dialog, IDC_UNLOCK_PASSWORD, EM_LIMITTEXT,
                      sizeof EnteredPassword - 1, 0);
  PromptRight = false;
  PromptUnread = false;
  Prompt_ShowWait(dialog, IDC_UNLOCK_WAIT, UnlockAccount);
  SetFocus(GetDlgItem(dialog, IDC_UNLOCK_PASSWORD));
}

// Checked as the login checks, the delay first, and wiped at once.
void Unlock_OnOk(HWND dialog) {
  if (Prompt_CheckTyped(dialog, IDC_UNLOCK_PASSWORD, IDC_UNLOCK_WAIT,
                        UnlockAccount))
    EndDialog(dialog, IDOK);
}

// --- "New User Account" ---------------------------------------------------

void NewAccount_OnInit(HWND dialog) {
  LastCreatedAccount = 0;
  // The lengths the account keeps; what the fields cannot take is told.
  SendDlgItemMessageA(dialog, IDC_NEW_USER_NAME, EM_LIMITTEXT,
                      NAME_BUFFER_SIZE - 1, 0);
  SendDlgItemMessageA(dialog, IDC_NEW_PASSWORD, EM_LIMITTEXT,
                      PASSWORD_BUFFER_SIZE - 1, 0);
  SendDlgItemMessageA(dialog, IDC_NEW_VERIFY, EM_LIMITTEXT,
                      PASSWORD_BUFFER_SIZE - 1, 0);
  SetFocus(GetDlgItem(dialog, IDC_NEW_USER_NAME));
}

// Checks the dialog's texts; true when an account may be created from them.
// Otherwise the user has been told what to correct.
bool NewAccount_Check(const char *name, const char *password,
                      const char *repetition) {
  if (!NameGiven(name)) {
    Ui_MessageBox("A user name is required.", "User Name", MB_OK);
    return false;
  }
  if (std::strcmp(password, repetition) != 0) {
    Ui_MessageBox("The passwords entered do not match.", "Password Problem",
                  MB_OK | MB_ICONERROR);
    return false;
  }
  // The stored form depends on the id the account will receive.
  AccountId next = Master_PeekNextId();
  if (next != 0 && Account_PasswordRefused(password, next)) return false;
  return true;
}

// Makes the new account's folder private to the Windows user who creates
// it, so that its tables take the private list as they are made. A list
// that does not hold is told (the account is made all the same); a file
// system that keeps no lists gets a plain folder, as Options says.
void NewAccount_MakeFolder(HWND dialog, AccountId id, const char *name) {
  const AccessReport report = Privacy_CreateAccountFolder(id);
  if (report.state != ACCESS_SHARED) return;
  MessageBoxA(dialog, Access_PrivateFailureText(name, report).c_str(),
              "New User Account", MB_OK | MB_ICONWARNING);
}

// Creates the account; true when it was created.
bool NewAccount_Create(HWND dialog, const char *name, const char *password) {
  AccountId id = Master_NextId();
  if (!Account_IdValid(id)) return false;  // Master_NextId has told why
  if (Account_PasswordRefused(password, id)) return false;
  // Not stored: the registry has told why; no tables for an account that
  // does not exist.
  if (!Accounts_AddRecord(name, password, id)) return false;
  NewAccount_MakeFolder(dialog, id, name);
  if (!Section_CreateTables(id)) {
    // An account is made whole or not at all: its record and its
    // directory go again, and it is not opened.
    Accounts_DeleteRecords(id);
    Account_DropDirectory(id);
    Ui_MessageBox(
        "The new account could not be created, because the tables "
        "of its sections could not be made. Nothing of it has been "
        "kept.",
        "New User Account", MB_OK | MB_ICONERROR);
    return false;
  }
  LastCreatedAccount = id;
  return true;
}

void NewAccount_OnOk(HWND dialog) {
  if (AccountsTable == nullptr) {
    Ui_MessageBox("The Account File is corrupt!", nullptr, MB_OK);
    EndDialog(dialog, 0);
    return;
  }
  char name[NAME_BUFFER_SIZE] = {};
  char password[PASSWORD_BUFFER_SIZE] = {};
  char repetition[PASSWORD_BUFFER_SIZE] = {};
  GetDlgItemTextA(dialog, IDC_NEW_USER_NAME, name, sizeof name);
  GetDlgItemTextA(dialog, IDC_NEW_PASSWORD, password, sizeof password);
  GetDlgItemTextA(dialog, IDC_NEW_VERIFY, repetition, sizeof repetition);
  bool created = NewAccount_Check(name, password, repetition) &&
                 NewAccount_Create(dialog, name, password);
  Secret_Wipe(password, sizeof password);
  Secret_Wipe(repetition, sizeof repetition);
  if (created) EndDialog(dialog, 0);
}

}  // namespace

bool PasswordDialog_Right() { return PromptRight; }

bool PasswordDialog_Unread() { return PromptUnread; }

AccountId Account_LastCreated() { return LastCreatedAccount; }

AccountId Account_AskNewAccount() {
  LastCreatedAccount = 0;
  Dialog_Run(IDD_NEW_ACCOUNT, NewAccountDialog);
  return LastCreatedAccount;
}

namespace {
const DialogButton kPasswordButtons[] = {{IDOK, Password_OnOk}};
const DialogShape kPasswordDialogShape =
    Dialog_Shape(Password_OnInit, kPasswordButtons, 1, false, TRUE);
}  // namespace

INT_PTR CALLBACK PasswordDialog(HWND dialog, UINT message, WPARAM wParam,
                                LPARAM) {
  return Dialog_Dispatch(kPasswordDialogShape, dialog, message, wParam);
}

namespace {
const DialogButton kUnlockButtons[] = {{IDOK, Unlock_OnOk}};
const DialogShape kUnlockDialogShape =
    Dialog_Shape(Unlock_OnInit, kUnlockButtons, IDCANCEL, false, TRUE);

INT_PTR CALLBACK UnlockDialog(HWND dialog, UINT message, WPARAM wParam,
                              LPARAM) {
  return Dialog_Dispatch(kUnlockDialogShape, dialog, message, wParam);
}
}  // namespace

bool Account_AskUnlock(AccountId id) {
  UnlockAccount = id;
  return Dialog_Run(IDD_UNLOCK, UnlockDialog) == IDOK;
}

namespace {
const DialogButton kNewButtons[] = {{IDOK, NewAccount_OnOk}};
const DialogShape kNewAccountDialogShape =
    Dialog_Shape(NewAccount_OnInit, kNewButtons, 0, false, TRUE);
}  // namespace

INT_PTR CALLBACK NewAccountDialog(HWND dialog, UINT message, WPARAM wParam,
                                  LPARAM) {
  return Dialog_Dispatch(kNewAccountDialogShape, dialog, message, wParam);
}
