// The accounts' end-to-end case, run by e2e_driver.exe: two accounts made,
// options set, one account deleted, a restart, then the last account
// deleted and a new first account set up in its place, all from another
// process through window messages. tests/e2e/accounts_check.py then reads
// the tables with an independent reader.
#include "tests/e2e/accounts_e2e.h"

#include "tests/e2e/e2e_support.h"

#include "resources/resource.h"

#include <string>
#include <vector>

namespace {

// The program the case works on.
DWORD Pid = 0;

HWND WaitDialog(const std::string &caption) {
  return ::WaitDialog(caption, Pid);
}

std::string Answer(const std::string &caption, int button = IDOK) {
  return AnswerMessage(caption, Pid, button);
}

Program StartProgram() {
  Program p = Start();
  Pid = p.pi.dwProcessId;
  return p;
}

bool FillNewAccount(const char *name, const char *password) {
  HWND dialog = WaitDialog("New User Account");
  if (dialog == nullptr) return false;
  ::FillNewAccount(dialog, name, password);
  return WaitGone(dialog);
}

void AnswerPrompt(const char *password) {
  HWND prompt = WaitDialog("Account Password");
  CHECK(prompt != nullptr);
  if (prompt == nullptr) return;
  SetText(GetDlgItem(prompt, IDC_PASSWORD_TEXT), password);
  Click(prompt, IDOK);
  WaitGone(prompt);
}

// The entries of a list box of the other process (read as wide text, which
// Wine carries across processes; the names here are ASCII).
std::vector<std::string> ListOf(HWND dialog, int id) {
  std::vector<std::string> entries;
  HWND list = GetDlgItem(dialog, id);
  LRESULT count = SendMessageW(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    wchar_t text[128] = {};
    if (SendMessageW(list, LB_GETTEXTLEN, i, 0) >= 127) continue;
    SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    std::string entry;
    for (const wchar_t *c = text; *c != 0; ++c) entry += static_cast<char>(*c);
    entries.push_back(entry);
  }
  return entries;
}

std::string Joined(const std::vector<std::string> &entries) {
  std::string all;
  for (const std::string &e : entries) all += (all.empty() ? "" : ",") + e;
  return all;
}

// Selects name in the open Delete User Account dialog and confirms its
// deletion with password.
void DeleteAccount(HWND dialog, const char *name, const char *password) {
  HWND list = GetDlgItem(dialog, IDC_DELETE_USERS);
  std::vector<std::string> entries = ListOf(dialog, IDC_DELETE_USERS);
  LRESULT at = LB_ERR;
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i] == name) at = static_cast<LRESULT>(i);
  CHECK(at != LB_ERR);
  SendMessageA(list, LB_SETCURSEL, at, 0);
  Click(dialog, IDC_DELETE_DELETE);
  AnswerPrompt(password);
  CHECK_EQ_STR(Answer("Delete Account", IDYES),
               "Are you sure you want to delete this account?");
  CHECK_EQ_STR(Answer("Directory Info"),
               "Account directory successfully deleted.");
}

bool OptionTicked(HWND dialog, int id) {
  return SendMessageA(GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// The Options dialog shows the open account's Hide Tooltips and Hide
// Passwords as ticked or not; it is then cancelled.
void CheckOptions(bool hideTips, bool hidePasswords) {
  Command(IDM_OPTIONS);
  HWND options = WaitDialog("Options");
  CHECK(options != nullptr);
  if (options == nullptr) return;
  CHECK(OptionTicked(options, IDC_OPTIONS_HIDE_TIPS) == hideTips);
  CHECK(OptionTicked(options, IDC_OPTIONS_HIDE_PASSWORDS) == hidePasswords);
  Click(options, IDCANCEL);
  WaitGone(options);
}

void Case_AccountsDelete() {
  // First start: Alice (account 1), then Bob (2) from the File menu.
  Program p = StartProgram();
  CHECK(FillNewAccount("Alice", "alice-pw"));
  CHECK(WaitTitle("Quorvane User: Alice"));
  Command(IDM_NEW_ACCOUNT);
  CHECK(FillNewAccount("Bob", "bob-pw"));
  CHECK(WaitTitle("Quorvane User: Alice"));

  // Alice hides tooltips and passwords.
  Command(IDM_OPTIONS);
  HWND options = WaitDialog("Options");
  CHECK(options != nullptr);
  if (options != nullptr) {
    SendMessageA(GetDlgItem(options, IDC_OPTIONS_HIDE_TIPS), BM_SETCHECK,
                 BST_CHECKED, 0);
    SendMessageA(GetDlgItem(options, IDC_OPTIONS_HIDE_PASSWORDS), BM_SETCHECK,
                 BST_CHECKED, 0);
    Screenshot("accounts-01-options");
    Click(options, IDOK);
    WaitGone(options);
  }

  // Bob is deleted: the open account closes too.
  Command(IDM_DELETE_ACCOUNT);
  HWND dialog = WaitDialog("Delete User Account");
  CHECK(dialog != nullptr);
  if (dialog != nullptr) {
    CHECK_EQ_STR(Joined(ListOf(dialog, IDC_DELETE_USERS)), "Alice,Bob");
    Screenshot("accounts-02-delete");
    DeleteAccount(dialog, "Bob", "bob-pw");
    CHECK(WaitFor(
        [&] { return Joined(ListOf(dialog, IDC_DELETE_USERS)) == "Alice"; }));
    Click(dialog, IDC_DELETE_DONE);
    WaitGone(dialog);
  }
  CHECK(WaitTitle("Quorvane User: No Account Opened"));
  Command(IDM_EXIT);
  CHECK(WaitExit(p) == 0);

  // A restart asks for Alice, whose options come back.
  p = StartProgram();
  AnswerPrompt("alice-pw");
  CHECK(WaitTitle("Quorvane User: Alice"));
  CheckOptions(true, true);

  // The last account is deleted: a new first account takes its place and
  // opens, with its own options.
  Command(IDM_DELETE_ACCOUNT);
  dialog = WaitDialog("Delete User Account");
  CHECK(dialog != nullptr);
  if (dialog != nullptr) {
    DeleteAccount(dialog, "Alice", "alice-pw");
    CHECK_EQ_STR(
        Answer("Account Info"),
        "There are no existing accounts. You will be prompted to add a "
        "default account.");
    Screenshot("accounts-03-new-first-account");
    CHECK(FillNewAccount("Carol", "carol-pw"));
    CHECK(WaitFor(
        [&] { return Joined(ListOf(dialog, IDC_DELETE_USERS)) == "Carol"; }));
    Click(dialog, IDC_DELETE_DONE);
    WaitGone(dialog);
  }
  CHECK(WaitTitle("Quorvane User: Carol"));
  CheckOptions(false, false);
  Command(IDM_EXIT);
  CHECK(WaitExit(p) == 0);
}

}  // namespace

int AccountsE2e_Run(const std::string &name, const std::string &appDir,
                    const std::string &shotDir) {
  if (name != "accounts-delete") return -1;
  E2e_AppDir = appDir;
  E2e_ShotDir = shotDir;
  return E2e_RunCase("accounts-delete", Case_AccountsDelete);
}
