// Every message box stands over the window it belongs to: the dialog that
// asked (its own messages and those of the code it calls), else the main
// window, which waits disabled beneath it so that no command runs
// meanwhile. (The fixture's end checks that no box of any test was
// ownerless.)
#include "accounts/registry.h"
#include "accounts/session_win.h"
#include "base/ui_seam.h"
#include "base/ui_seam_win.h"
#include "tests/gui/shell_test_helpers.h"

#include <functional>
#include <string>

namespace {

class ShellMessageOwner : public GuiTest {};

// What a message box saw of its owner while it waited.
struct OwnerSeen {
  std::string caption = "<not seen>";
  bool ownerEnabled = true;
  bool mainEnabled = true;
};

std::function<void(HWND)> NoteOwner(OwnerSeen *seen) {
  return [seen](HWND box) {
    HWND owner = GetWindow(box, GW_OWNER);
    seen->caption = owner != nullptr ? Gui_WindowText(owner) : "<none>";
    seen->ownerEnabled = owner != nullptr && IsWindowEnabled(owner) != 0;
    seen->mainEnabled = IsWindowEnabled(MainWindow) != 0;
  };
}

TEST_F(ShellMessageOwner, ADialogsMessagesStandOverTheDialog) {
  ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_CREATED);
  struct Case {
    const char *name, *password, *verify, *caption;
  };
  // "A user name is required." and "The passwords entered do not match."
  // come from the dialog itself.
  const Case cases[] = {{"", "pw", "pw", "User Name"},
                        {"Al", "pw", "other", "Password Problem"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.caption);
    DialogAction fill;
    fill.caption = "New User Account";
    fill.texts = {{IDC_NEW_USER_NAME, c.name},
                  {IDC_NEW_PASSWORD, c.password},
                  {IDC_NEW_VERIFY, c.verify}};
    Gui_Expect(fill);
    OwnerSeen seen;
    DialogAction message;
    message.caption = c.caption;
    message.before = NoteOwner(&seen);
    Gui_Expect(message);
    DialogAction cancel;
    cancel.caption = "New User Account";
    cancel.button = IDCANCEL;
    Gui_Expect(cancel);
    Gui_ClearSeen();
    Shell_Command(IDM_NEW_ACCOUNT);
    EXPECT_EQ(Gui_PendingActions(), 0u);
    EXPECT_EQ(seen.caption, "New User Account");
    EXPECT_FALSE(seen.ownerEnabled);
    EXPECT_FALSE(seen.mainEnabled);
  }
}

TEST_F(ShellMessageOwner, MessagesOfTheMainWindowStandOverIt) {
  StartFirstRun("Ann", "right");
  Shell_AddRecord("mine");
  // A question of a command, from the portable seam.
  OwnerSeen seen;
  DialogAction question;
  question.caption = "Delete Record";
  question.button = IDNO;
  question.before = NoteOwner(&seen);
  Gui_Expect(question);
  Gui_ClearSeen();
  Shell_Command(IDM_DELETE_RECORD);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  EXPECT_EQ(seen.caption, "Quorvane User: Ann");
  EXPECT_FALSE(seen.mainEnabled);
  EXPECT_TRUE(IsWindowEnabled(MainWindow));

  // "Invalid Password" after a prompt: the prompt has ended, so the main
  // window owns it.
  Account_Close();
  DialogAction login;
  login.caption = "Account Password";
  login.texts = {{IDC_PASSWORD_TEXT, "wrong"}};
  Gui_Expect(login);
  DialogAction invalid;
  invalid.caption = "Password";
  invalid.before = NoteOwner(&seen);
  Gui_Expect(invalid);
  Gui_ClearSeen();
  EXPECT_FALSE(Account_PromptPassword(1));
  ASSERT_EQ(Gui_MessageTexts(), std::vector<std::string>{"Invalid Password"});
  EXPECT_EQ(Gui_Seen().back().owner, MainWindow);
  EXPECT_FALSE(seen.mainEnabled);
}

// The owner the seam picks follows the chain of modal windows: each one
// disables its owner, and the last of them owns a message shown now.
HWND g_optionsDialog = nullptr;
HWND g_ownerInDialog = nullptr;
HWND g_ownerInBox = nullptr;  // the box's owner, when the box was the owner

// Runs inside the Options dialog's loop: a message over the dialog, and
// over that message another one's owner is asked for; then the dialog is
// cancelled.
void CALLBACK ShowNestedMessage(HWND, UINT, UINT_PTR timer, DWORD) {
  KillTimer(nullptr, timer);
  g_ownerInDialog = Ui_OwnerWindow();
  Ui_MessageBox("A message over a dialog.", "Nested", UI_MB_OK);
  PostMessageA(g_optionsDialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(ShellMessageOwner, TheOwnerIsTheLastOfTheModalChain) {
  EXPECT_EQ(Ui_OwnerWindow(), MainWindow);
  StartFirstRun("Bo", "pw");
  ASSERT_EQ(CurrentAccount, 1);
  g_optionsDialog = g_ownerInDialog = g_ownerInBox = nullptr;
  DialogAction options;
  options.caption = "Options";
  options.before = [](HWND dialog) {
    g_optionsDialog = dialog;
    SetTimer(nullptr, 0, 10, ShowNestedMessage);
  };
  options.button = 0;
  Gui_Expect(options);
  DialogAction nested;
  nested.caption = "Nested";
  nested.before = [](HWND box) {
    g_ownerInBox = Ui_OwnerWindow() == box ? GetWindow(box, GW_OWNER) : nullptr;
  };

  Gui_Expect(nested);
  Gui_ClearSeen();
  Shell_Command(IDM_OPTIONS);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  ASSERT_NE(g_optionsDialog, nullptr);
  EXPECT_EQ(g_ownerInDialog, g_optionsDialog);
  EXPECT_EQ(g_ownerInBox, g_optionsDialog);
  EXPECT_EQ(Ui_OwnerWindow(), MainWindow);
}

}  // namespace
