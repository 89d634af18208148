// Copy User Name, Copy Password, the fields' context menu, Edit Copy and
// Ctrl+C in a field, the generator's copy: what reaches the clipboard, its
// marks, and its clearing.
#include "accounts/session_win.h"
#include "sections/field_copy_win.h"
#include "extras/password_dialog_win.h"
#include "sections/pages_win.h"
#include "sections/section_catalog.h"
#include "tests/gui/keeper_fixture.h"

#include <string>
#include <utility>
#include <vector>

namespace {

class KeeperCopy : public KeeperTest {};

// Closes a popup menu by choosing the item of mnemonic g_menuKey, once it is
// shown, and keeps a picture of it.
HWND g_menuSeen = nullptr;
char g_menuKey = 'c';
void CALLBACK KeeperCopy_AnswerMenu(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND menu = FindWindowA("#32768", nullptr);
  if (menu == nullptr || !IsWindowVisible(menu)) return;
  KillTimer(nullptr, timer);
  g_menuSeen = menu;
  Gui_SaveScreenshot(MainWindow, "keeper_field_context_menu");
  PostMessageA(menu, WM_CHAR, g_menuKey, 0);
}

// Shows a field's context menu as a right click does and chooses the item
// of mnemonic key in it.
void ChooseFromFieldMenu(HWND field, char key) {
  g_menuSeen = nullptr;
  g_menuKey = key;
  SetTimer(nullptr, 0, 50, KeeperCopy_AnswerMenu);
  RECT r;
  GetWindowRect(field, &r);
  SendMessageA(field, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(field),
               MAKELPARAM(r.left + 5, r.top + 5));
}

// The items of a field's menu, in order, and whether each is enabled ("-"
// for a separator).
std::vector<std::pair<std::string, bool>> MenuItems(HWND field) {
  std::vector<std::pair<std::string, bool>> items;
  HMENU menu = FieldCopy_BuildMenu(field);
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[64] = {};
    GetMenuStringA(menu, i, text, sizeof text, MF_BYPOSITION);
    const UINT state = GetMenuState(menu, i, MF_BYPOSITION);
    if (state & MF_SEPARATOR)
      items.push_back({"-", false});
    else
      items.push_back({text, (state & (MF_GRAYED | MF_DISABLED)) == 0});
  }
  DestroyMenu(menu);
  return items;
}

TEST_F(KeeperCopy, CopyPasswordFromAMaskedFieldKeepsTheEditAndTheRecord) {
  StartWithWwwRecords({{"Shop", "shop.example", "alice", "pa55word"}});
  HidePasswords = 1;
  Page_Save('V');
  Page_ReadRecord('V');
  ASSERT_EQ(SendMessageA(WwwField(IDC_WWW_PASSWORD), EM_GETPASSWORDCHAR, 0, 0),
            '*');
  Shell_Command(IDM_EDIT_RECORD);
  SetDlgItemTextA(Page_Window('V'), IDC_WWW_URL, "typed.example");

  // From the accelerator, as a person presses it inside a field.
  Gui_PressKey(WwwField(IDC_WWW_URL), 'P', true);
  EXPECT_EQ(ClipboardText(), "pa55word");
  ExpectMarked();
  EXPECT_EQ(StatusText(), "Clipboard clears in 12 seconds");
  // Still editing the same record, with what was typed.
  EXPECT_EQ(GetWindowLongA(WwwField(IDC_WWW_URL), GWL_STYLE) & ES_READONLY, 0);
  EXPECT_EQ(Shell_WwwUrl(), "typed.example");

  Gui_PressKey(WwwField(IDC_WWW_URL), 'B', true);
  EXPECT_EQ(ClipboardText(), "alice");
  ExpectMarked();
}

// Copy User Name and Copy Password are grey where the section has no field
// of that role, and copy that field where it has one.
TEST_F(KeeperCopy, EachSectionCopiesTheFieldsOfItsRoles) {
  StartFirstRun("Alice", "secret");
  struct Case {
    int nav;
    SectionCode code;
    const char *user;
    const char *password;
  };
  const Case cases[] = {
      {IDM_NAV_WWW, 'V', "USER_ID", "PASSWORD"},
      {IDM_NAV_MAIL, 'W', "USER_ID", "PASSWORD"},
      {IDM_NAV_CC, 'X', "CARD_NUM", "PIN"},
      {IDM_NAV_CDKEY, 'Y', nullptr, "CDKEY"},
      {IDM_NAV_SN, 'Z', nullptr, "SN"},
      {IDM_NAV_BANK, '[', "USER_ID", "PASSWORD"},
      {IDM_NAV_COMBO, '\\', nullptr, "COMBO"},
      {IDM_NAV_NOTES, ']', nullptr, nullptr},
      {IDM_NAV_PHONE, '^', "EMAIL", nullptr},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(Section_Info(c.code)->stem);
    Shell_Command(c.nav);
    ASSERT_EQ(CurrentSection, c.code);
    EXPECT_EQ(Gui_MenuEnabled(IDM_COPY_USER_NAME), c.user != nullptr);
    EXPECT_EQ(Gui_MenuEnabled(IDM_COPY_PASSWORD), c.password != nullptr);
    const std::pair<const char *, int> roles[] = {
        {c.user, IDM_COPY_USER_NAME}, {c.password, IDM_COPY_PASSWORD}};
    for (const auto &role : roles) {
      if (role.first == nullptr) continue;
      HWND field = FieldCopy_PageControl(c.code, role.first);
      ASSERT_NE(field, nullptr);
      const std::string text = std::string("text of ") + role.first;
      SetWindowTextA(field, text.c_str());
      Shell_Command(role.second);
      EXPECT_EQ(ClipboardText(), text);
    }
  }
  // No section: both grey.
  Lock_Now();
  EXPECT_FALSE(Gui_MenuEnabled(IDM_COPY_USER_NAME));
  EXPECT_FALSE(Gui_MenuEnabled(IDM_COPY_PASSWORD));
}

TEST_F(KeeperCopy, ContextMenuEditCopyAndCtrlCGoTheProgramsWay) {
  StartWithWwwRecords({{"Shop", "shop.example", "alice", "pa55word"}});
  HWND password = WwwField(IDC_WWW_PASSWORD);

  // The context menu, from the mouse: its "Copy" copies the field.
  SendMessageA(password, EM_SETSEL, 0, 0);
  ChooseFromFieldMenu(password, 'c');
  ASSERT_NE(g_menuSeen, nullptr);
  EXPECT_EQ(ClipboardText(), "pa55word");
  ExpectMarked();

  // Edit, Copy with the focus in the field, a part of it selected.
  CopyElsewhere("other");
  SetFocus(password);
  SendMessageA(password, EM_SETSEL, 0, 3);
  Shell_Command(IDM_COPY);
  EXPECT_EQ(ClipboardText(), "pa5");
  ExpectMarked();

  // Ctrl+C typed in the field: the whole text when nothing is selected.
  CopyElsewhere("other");
  SendMessageA(password, EM_SETSEL, 0, 0);
  Gui_PressKey(password, 'C', true);
  EXPECT_EQ(ClipboardText(), "pa55word");
  ExpectMarked();

  // An empty field copies nothing: the clipboard keeps what it held.
  CopyElsewhere("other");
  SetWindowTextA(WwwField(IDC_WWW_USER_ID), "");
  Shell_Command(IDM_COPY_USER_NAME);
  EXPECT_EQ(ClipboardText(), "other");
}

// The field's menu holds the edit control's usual items, enabled as that
// menu enables them, with Copy wherever the field holds text; its Paste
// pastes in every writable field.
TEST_F(KeeperCopy, TheFieldMenuHoldsTheEditItemsAndPastes) {
  StartWithWwwRecords({{"Shop", "shop.example", "alice", "pa55word"}});
  Page_Save('V');  // read-only again, nothing to undo
  CopyElsewhere("from elsewhere");
  using Items = std::vector<std::pair<std::string, bool>>;
  struct Case {
    const char *name;
    bool writable, masked, selectSome;
    Items items;
  };
  const Case cases[] = {
      {"read-only",
       false,
       false,
       true,
       {{"&Undo", false},
        {"-", false},
        {"Cu&t", false},
        {"&Copy", true},
        {"&Paste", false},
        {"&Delete", false},
        {"-", false},
        {"Select &All", true}}},
      {"writable, a part selected",
       true,
       false,
       true,
       {{"&Undo", false},
        {"-", false},
        {"Cu&t", true},
        {"&Copy", true},
        {"&Paste", true},
        {"&Delete", true},
        {"-", false},
        {"Select &All", true}}},
      {"writable, masked, all selected",
       true,
       true,
       false,
       {{"&Undo", false},
        {"-", false},
        {"Cu&t", false},
        {"&Copy", true},
        {"&Paste", true},
        {"&Delete", true},
        {"-", false},
        {"Select &All", false}}},
  };
  HWND password = WwwField(IDC_WWW_PASSWORD);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Page_SetEditable('V', c.writable);
    SendMessageA(password, EM_SETPASSWORDCHAR, c.masked ? '*' : 0, 0);
    SendMessageA(password, EM_SETSEL, 0, c.selectSome ? 3 : -1);
    EXPECT_EQ(MenuItems(password), c.items);
  }
  // Something typed can be undone; an empty field has nothing to copy or
  // select.
  Page_SetEditable('V', true);
  SendMessageA(password, EM_SETPASSWORDCHAR, 0, 0);
  SendMessageA(password, EM_SETSEL, 0, -1);
  SendMessageA(password, EM_REPLACESEL, TRUE,
               reinterpret_cast<LPARAM>("typed"));
  EXPECT_TRUE(MenuItems(password)[0].second);
  SetWindowTextA(WwwField(IDC_WWW_USER_ID), "");
  const Items empty = MenuItems(WwwField(IDC_WWW_USER_ID));
  EXPECT_FALSE(empty[3].second);  // Copy
  EXPECT_FALSE(empty[7].second);  // Select All

  // Paste through the menu, as a right click shows it, in every writable
  // field of every page: the clipboard's text replaces the field's.
  for (const SectionInfo &info : SECTIONS) {
    SCOPED_TRACE(info.stem);
    for (int i = 0; i < info.controlCount; ++i) {
      HWND field =
          GetDlgItem(Page_Window(info.code), info.controls[i].controlId);
      ASSERT_NE(field, nullptr);
      SendMessageA(field, EM_SETREADONLY, FALSE, 0);
      SetWindowTextA(field, "old");
      SendMessageA(field, EM_SETSEL, 0, -1);
      ChooseFromFieldMenu(field, 'p');
      ASSERT_NE(g_menuSeen, nullptr);
      EXPECT_EQ(Gui_WindowText(field), "from elsewhere")
          << info.controls[i].field;
      SendMessageA(field, EM_SETREADONLY, TRUE, 0);
    }
  }
  // Select All, then Delete, through the menu.
  HWND url = WwwField(IDC_WWW_URL);
  SendMessageA(url, EM_SETREADONLY, FALSE, 0);
  SendMessageA(url, EM_SETSEL, 0, 0);
  ChooseFromFieldMenu(url, 'a');
  ChooseFromFieldMenu(url, 'd');
  EXPECT_EQ(Gui_WindowText(url), "");
  Page_SetEditable('V', false);
}

TEST_F(KeeperCopy, TheCopyIsClearedAfterTheDelayOnlyWhileStillOurs) {
  StartWithWwwRecords({{"Shop", "shop.example", "alice", "pa55word"}});
  Keeper_SetTestDelays(-1, 3);
  Shell_Command(IDM_COPY_PASSWORD);
  KillTimer(MainWindow, IDT_TIMER_CLIPBOARD);  // ticks come from here now
  EXPECT_EQ(StatusText(), "Clipboard clears in 3 seconds");
  Tick(IDT_TIMER_CLIPBOARD, 2);
  EXPECT_EQ(StatusText(), "Clipboard clears in 1 second");
  EXPECT_EQ(ClipboardText(), "pa55word");
  Tick(IDT_TIMER_CLIPBOARD);
  EXPECT_EQ(ClipboardText(), "<none>");
  EXPECT_EQ(StatusText(), "Ready");

  // Something copied meanwhile stays, and the countdown stops.
  Shell_Command(IDM_COPY_PASSWORD);
  KillTimer(MainWindow, IDT_TIMER_CLIPBOARD);
  Tick(IDT_TIMER_CLIPBOARD);
  CopyElsewhere("someone else's");
  Tick(IDT_TIMER_CLIPBOARD);
  EXPECT_EQ(StatusText(), "Ready");
  Tick(IDT_TIMER_CLIPBOARD, 3);
  EXPECT_EQ(ClipboardText(), "someone else's");

  // The real timer clears it too (a generous bound, no exact timing).
  Keeper_SetTestDelays(-1, 1);
  Shell_Command(IDM_COPY_PASSWORD);
  EXPECT_TRUE(Gui_PumpUntil([] { return StatusText() == "Ready"; }, 10000));
  EXPECT_EQ(ClipboardText(), "<none>");
}

// Holds the clipboard open from another thread, as another program does,
// until released.
struct ClipboardHolder {
  HANDLE opened = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  HANDLE thread = nullptr;
  bool held = false;
  static DWORD WINAPI Run(LPVOID self) {
    ClipboardHolder *h = static_cast<ClipboardHolder *>(self);
    h->held = OpenClipboard(nullptr) != 0;
    SetEvent(h->opened);
    WaitForSingleObject(h->release, INFINITE);
    if (h->held) CloseClipboard();
    return 0;
  }
  bool Hold() {
    thread = CreateThread(nullptr, 0, Run, this, 0, nullptr);
    return thread != nullptr &&
           WaitForSingleObject(opened, 10000) == WAIT_OBJECT_0 && held;
  }
  ~ClipboardHolder() {
    SetEvent(release);
    if (thread != nullptr) {
      WaitForSingleObject(thread, 10000);
      CloseHandle(thread);
    }
    CloseHandle(opened);
    CloseHandle(release);
  }
};

TEST_F(KeeperCopy, ACopyThatCannotReachTheClipboardIsTold) {
  StartWithWwwRecords({{"Shop", "shop.example", "alice", "pa55word"}});
  CopyElsewhere("before");
  {
    ClipboardHolder holder;
    ASSERT_TRUE(holder.Hold());
    Gui_ExpectMessage("Copy");
    Shell_Command(IDM_COPY_PASSWORD);
    EXPECT_EQ(Gui_PendingActions(), 0u);
    const std::vector<std::string> texts = Gui_MessageTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(),
              "Nothing was copied: another program is using the clipboard. "
              "Try again in a moment.");
    EXPECT_EQ(StatusText(), "Ready");  // no countdown for a copy not made
  }
  EXPECT_EQ(ClipboardText(), "before");
  // Once the clipboard is free the same command copies, without a message.
  Gui_ClearSeen();
  Shell_Command(IDM_COPY_PASSWORD);
  EXPECT_EQ(ClipboardText(), "pa55word");
  EXPECT_TRUE(Gui_MessageTexts().empty());
}

TEST_F(KeeperCopy, LockAndAccountCloseClearOnlyTheProgramsCopy) {
  StartWithWwwRecords({{"Shop", "shop.example", "alice", "pa55word"}});
  Shell_Command(IDM_COPY_PASSWORD);
  ASSERT_EQ(ClipboardText(), "pa55word");
  Shell_Command(IDM_LOCK);
  ASSERT_TRUE(Lock_IsLocked());
  EXPECT_EQ(ClipboardText(), "<none>");
  Account_Close();  // the lock forgotten

  CurrentAccount = 1;  // the account's close with someone else's text
  CopyElsewhere("kept");
  Keeper_OnAccountClosed();
  EXPECT_EQ(ClipboardText(), "kept");
  CurrentAccount = ACCOUNT_NONE;
}

// Opening an account closes the one open before it (here the same one):
// the close takes the program's copy off the clipboard.
TEST_F(KeeperCopy, ClosingTheAccountClearsTheProgramsCopy) {
  StartWithWwwRecords({{"Shop", "shop.example", "alice", "pa55word"}});
  Shell_Command(IDM_COPY_PASSWORD);
  ASSERT_EQ(ClipboardText(), "pa55word");
  DialogAction open;
  open.caption = "Open User Account";
  open.before = [](HWND d) {
    SendDlgItemMessageA(d, IDC_OPEN_USERS, LB_SETCURSEL, 0, 0);
  };
  open.button = IDC_OPEN_OPEN;
  Gui_Expect(open);
  DialogAction prompt;
  prompt.caption = "Account Password";
  prompt.texts = {{IDC_PASSWORD_TEXT, "secret"}};
  Gui_Expect(prompt);
  Gui_ExpectMessage("Account Opened");
  Shell_Command(IDM_OPEN_ACCOUNT);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  EXPECT_EQ(CurrentAccount, 1);
  EXPECT_EQ(ClipboardText(), "<none>");
}

TEST_F(KeeperCopy, TheGeneratorsCopyGoesTheProgramsWay) {
  StartFirstRun("Alice", "secret");
  std::string generated, copied;
  DialogAction dialog;
  dialog.caption = "Password Generator";
  dialog.before = [&](HWND d) {
    SendMessageA(d, WM_COMMAND, IDC_PWGEN_GENERATE, 0);
    generated = Gui_ItemText(d, IDC_PWGEN_PASSWORD);
    SendMessageA(d, WM_COMMAND, IDC_PWGEN_COPY, 0);
    copied = ClipboardText();
    ExpectMarked();
  };
  dialog.button = IDC_PWGEN_DONE;
  Gui_Expect(dialog);
  Shell_Command(IDM_PASSWORD_GENERATOR);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  EXPECT_EQ(generated.size(), 10u);
  EXPECT_EQ(copied, generated);
  EXPECT_EQ(StatusText(), "Clipboard clears in 12 seconds");
}

}  // namespace
