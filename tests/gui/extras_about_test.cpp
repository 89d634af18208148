// The About box, the web link and the OS Info report, and the extras
// commands of the menu.
#include "extras/about_win.h"
#include "extras/site_settings.h"

#include "base/app_windows_win.h"
#include "resources/resource.h"
#include "resources/version.h"
#include "tests/gui/extras_gui_support.h"
#include "tests/gui/gui_support.h"

#include <string>
#include <vector>

namespace {

// Drives the About box, the web link and the OS Info report through the real main window, with the
// browser launch replaced by a recorder. Expected dialogs and messages are queued first, because a
// modal dialog holds the test until it has been answered; checks on an open dialog run in its
// action's before callback. RecordOpen notes addresses in Opened and answers with Result, and the
// fixture resets both before each test. What was shown is read back from the seen list, so a test
// can compare the whole sequence of boxes.
const char kCaption[] = "About Quorvane";

// Stands in for the shell's "open": notes the address and answers with
// Result (above 32 is success).
std::vector<std::string> Opened;
INT_PTR Result = 42;
INT_PTR RecordOpen(const char *address) {
  Opened.push_back(address);
  return Result;
}

// Opened and Result are globals that outlive a test, so SetUp restores them; without that, the
// failure code set by one test would leak into the next. The recorder goes in after the base
// set-up and is cleared before the base tear-down.
class AboutTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Opened.clear();
    Result = 42;
    Web_SetShellOpenForTest(RecordOpen);
  }
  void TearDown() override {
    Web_SetShellOpenForTest(nullptr);
    GuiTest::TearDown();
  }
};

// Keeps the order in which the dialogs were met. Comparing the whole list therefore also proves
// that no unexpected box came before, between or after the expected ones.
std::vector<std::string> SeenCaptions() {
  std::vector<std::string> captions;
  for (const SeenDialog &seen : Gui_Seen()) captions.push_back(seen.caption);
  return captions;
}

}  // namespace

TEST_F(AboutTest, ControlsAndDone) {
  // Set inside the callback and checked after the run; otherwise a callback that never ran would
  // skip its checks and the test would still pass.
  bool seen = false;
  DialogAction action;
  action.caption = kCaption;
  action.button = IDOK;
  action.before = [&](HWND dialog) {
    seen = true;
    Extras_ExpectFrame(dialog, kCaption, 227, 72);
    DWORD style = static_cast<DWORD>(GetWindowLongA(dialog, GWL_STYLE));
    // Masking first lets the dialog carry further style bits; only the bits of the mask must all
    // be set.
    EXPECT_EQ(style & 0x80C800C0u, 0x80C800C0u);
    // The control list stores bare char pointers, so this string has to stay alive until the list
    // has been checked.
    std::string visit = std::string("Visit ") + SiteHomeUrl;
    Extras_ExpectControls(
        dialog, {{IDOK, "Button", "Done", BS_DEFPUSHBUTTON, {170, 51, 50, 14}},
                 {IDC_ABOUT_WEB,
                  "Button",
                  visit.c_str(),
                  WS_VISIBLE,
                  {7, 51, 133, 14}}});
    // rfind with position 0 can match only at the very start, so a result of 0 means "starts with"
    // and anything else gives npos.
    EXPECT_EQ(std::string(SiteHomeUrl).rfind("https://", 0), 0u);
    // The version line carries the version of CMakeLists.txt.
    EXPECT_NE(FindWindowExA(dialog, nullptr, "Static",
                            "Quorvane version " QV_VERSION_TEXT),
              nullptr);
    // Paints the dialog and its children at once, so that the screenshot does not depend on paint
    // messages still waiting in the queue.
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Gui_SaveScreenshot(dialog, "extras_about");
  };
  Gui_Expect(action);
  EXPECT_EQ(Extras_RunDialog(IDD_ABOUT, AboutDialog), 0);
  EXPECT_TRUE(seen);
  EXPECT_TRUE(Opened.empty());
}

// Done, the close box and Esc end the About box without a question.
TEST_F(AboutTest, EveryWayOfClosing) {
  for (const CloseWay &way : Extras_CloseWays(IDOK)) {
    SCOPED_TRACE(way.name);
    DialogAction action;
    action.caption = kCaption;
    action.button = way.button;
    // Acts only for the way that uses the close box, whose button is 0; the other ways are carried
    // out by the action's button.
    action.before = [&](HWND dialog) { Extras_CloseBy(dialog, way); };
    Gui_Expect(action);
    EXPECT_EQ(Extras_RunDialog(IDD_ABOUT, AboutDialog), 0);
  }
  EXPECT_EQ(SeenCaptions(),
            (std::vector<std::string>{kCaption, kCaption, kCaption}));
  EXPECT_TRUE(Opened.empty());
}

// The web button closes the About box first, then asks; No starts nothing
// and shows nothing more, Yes opens the home page.
TEST_F(AboutTest, WebButtonAsksBeforeOpeningTheHomePage) {
  struct Case {
    int answer;
    std::vector<std::string> opened;
  };
  for (const Case &c : {Case{IDNO, {}}, Case{IDYES, {SiteHomeUrl}}}) {
    SCOPED_TRACE(c.answer == IDYES ? "Yes" : "No");
    // Both lists are emptied for each answer; otherwise the Yes round would still hold the two
    // captions of the No round and compare four against two.
    Gui_ClearSeen();
    Opened.clear();
    DialogAction about;
    about.caption = kCaption;
    about.button = IDC_ABOUT_WEB;
    Gui_Expect(about);
    Gui_ExpectMessage("Connect?", c.answer);
    EXPECT_EQ(Extras_RunDialog(IDD_ABOUT, AboutDialog), 0);
    EXPECT_EQ(Opened, c.opened);
    EXPECT_EQ(SeenCaptions(), (std::vector<std::string>{kCaption, "Connect?"}));
    EXPECT_EQ(Gui_Seen().back().text,
              "Are you sure you wish to connect to the Internet?");
  }
}

TEST_F(AboutTest, ShellFailureIsReportedOnce) {
  // The recorder still notes the address, but 2 is not above 32 and so counts as a failed start.
  // One entry in Opened shows that the launch was tried once and not repeated.
  Result = 2;  // SE_ERR_FNF
  Gui_ExpectMessage("Connect?", IDYES);
  Gui_ExpectMessage("Connection");
  Web_OpenSite(SiteIndexUrl);
  EXPECT_EQ(Opened, std::vector<std::string>{SiteIndexUrl});
  EXPECT_EQ(Gui_MessageTexts(),
            (std::vector<std::string>{
                "Are you sure you wish to connect to the Internet?",
                "Could not find your browser."}));
}

// Command 40072 asks at once, with no dialog before the question.
TEST_F(AboutTest, OrderCommandAsksFirst) {
  Gui_ExpectMessage("Connect?", IDNO);
  // SendMessage returns only after the command has been handled, question included, so the results
  // can be checked on the next line.
  SendMessageA(MainWindow, WM_COMMAND, 40072, 0);
  EXPECT_TRUE(Opened.empty());
  EXPECT_EQ(SeenCaptions(), std::vector<std::string>{"Connect?"});
}

// The menu's extras commands reach their dialogs.
TEST_F(AboutTest, MenuCommandsOpenTheExtras) {
  struct Command {
    int id;
    const char *caption;
  };
  for (Command c : {Command{40073, "Password Generator"},
                    Command{40069, "Help"}, Command{40070, kCaption}}) {
    SCOPED_TRACE(c.caption);
    if (c.id == 40069) Gui_ExpectMessage("Error");  // no help table here
    DialogAction action;
    action.caption = c.caption;
    action.button = c.id == 40073 ? IDC_PWGEN_DONE : IDOK;
    Gui_Expect(action);
    SendMessageA(MainWindow, WM_COMMAND, c.id, 0);
    // A command that opened nothing would leave its queued action behind. For 40069 this covers
    // both the error message and the dialog.
    EXPECT_EQ(Gui_PendingActions(), 0u);
  }
  Gui_ExpectMessage("OS Info");
  SendMessageA(MainWindow, WM_COMMAND, 40079, 0);
  EXPECT_EQ(Gui_PendingActions(), 0u);
}

TEST_F(AboutTest, OsInfoReportsThisSystem) {
  const std::vector<std::string> lines = Extras_ReportLines(
      [](HWND box) { EXPECT_EQ(GetWindow(box, GW_OWNER), MainWindow); });
  // Stops the test before the fixed indexes up to lines[9] are used; a report that never appeared
  // gives an empty list.
  ASSERT_EQ(lines.size(), 10u);
  OSVERSIONINFOA version = {};
  // The structure's size must be filled in before the call, which uses it to tell the structure's
  // version; the same holds for dwLength below.
  version.dwOSVersionInfoSize = sizeof version;
  GetVersionExA(&version);
  // Windows 2000 and later (and Wine) are platform 2.
  ASSERT_EQ(version.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_EQ(lines[0], "Operating System: Win32 on WindowsNT");
  EXPECT_EQ(lines[2],
            "Major version: " + std::to_string(version.dwMajorVersion));
  EXPECT_EQ(lines[3],
            "Minor version: " + std::to_string(version.dwMinorVersion));
  // The memory load and the available RAM change from one moment to the next, so only their labels
  // are compared. The installed total stays the same between the two readings and is compared in
  // full.
  EXPECT_EQ(lines[7].rfind("Memory Usage: %", 0), 0u);
  MEMORYSTATUSEX memory = {};
  memory.dwLength = sizeof memory;
  ASSERT_TRUE(GlobalMemoryStatusEx(&memory));
  EXPECT_EQ(lines[8], "Physical RAM Installed (bytes): " +
                          std::to_string(memory.ullTotalPhys));
  EXPECT_EQ(lines[9].rfind("Available RAM (bytes): ", 0), 0u);
}
