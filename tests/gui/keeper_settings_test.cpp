// The lock and clipboard settings in Quorvane.ini: what a missing,
// empty, damaged or odd file gives, what the Options dialog writes, and
// what the person sees when the file cannot be written.
#include "accounts/keeper_settings_win.h"
#include "tests/gui/keeper_fixture.h"

#include <fstream>

namespace {

// Each test puts raw bytes into Quorvane.ini and checks what Settings_Load makes of them, or
// changes the settings through the program and checks the file, the loaded values and the values
// in force.
class KeeperSettingsFile : public KeeperTest {
 protected:
  void WriteIni(const std::string &bytes) {
    // Binary mode keeps the bytes as given; text mode on Windows would turn each "\r\n" into
    // "\r\r\n". Opening truncates what was there, and the stream closes on return, so the file is
    // complete before it is loaded.
    std::ofstream out(AppFile("Quorvane.ini"), std::ios::binary);
    out << bytes;
  }
  std::string ReadIni() {
    // A file that cannot be opened reads as an empty string, not as a failure.
    std::ifstream in(AppFile("Quorvane.ini"), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(KeeperSettingsFile, EveryFileGivesUsableSettings) {
  struct Case {
    const char *name;
    const char *file;  // null: no file at all
    int idle, clipboard;
    bool minimise;
  };
  // Text that is not wholly a number gives the default (5, 12, false): "30s" gives 5, not 30. A
  // number out of range goes to the nearest limit instead: -3 gives 0, 601 gives 600. Blanks
  // around a number are accepted.
  const Case cases[] = {
      {"missing file", nullptr, 5, 12, false},
      {"empty file", "", 5, 12, false},
      {"binary damage", "\x01\xff[Account7\x7f\nIdle\xfe=\x02\n", 5, 12, false},
      {"another account's section",
       "[Account8]\r\nIdleMinutes=9\r\nClipboardSeconds=30\r\n", 5, 12, false},
      {"missing keys", "[Account7]\r\nIdleMinutes=9\r\n", 9, 12, false},
      {"non-numeric",
       "[Account7]\r\nIdleMinutes=ten\r\nClipboardSeconds=12s\r\n"
       "LockOnMinimise=yes\r\n",
       5, 12, false},
      {"below the ranges",
       "[Account7]\r\nIdleMinutes=-3\r\nClipboardSeconds=1\r\n"
       "LockOnMinimise=-1\r\n",
       0, 5, false},
      {"above the ranges",
       "[Account7]\r\nIdleMinutes=99999999999\r\nClipboardSeconds=601\r\n"
       "LockOnMinimise=7\r\n",
       1440, 600, true},
      {"trailing junk",
       "[Account7]\r\nIdleMinutes=30s\r\nClipboardSeconds=30 s\r\n"
       "LockOnMinimise=1x\r\n",
       5, 12, false},
      {"values as written",
       "[Account7]\r\nIdleMinutes= 0 \r\nClipboardSeconds=45\r\n"
       "LockOnMinimise=1\r\n",
       0, 45, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // The case with a null file writes nothing, so this delete is what makes the file missing for
    // it.
    DeleteFileA(AppFile("Quorvane.ini").c_str());
    if (c.file != nullptr) WriteIni(c.file);
    const KeeperSettings s = Settings_Load(7);
    EXPECT_EQ(s.idleMinutes, c.idle);
    EXPECT_EQ(s.clipboardSeconds, c.clipboard);
    EXPECT_EQ(s.lockOnMinimise, c.minimise);
  }
}

TEST_F(KeeperSettingsFile,
       OptionsWritesTheAccountsSectionAndDeletingRemovesIt) {
  StartFirstRun("Alice", "secret");
  // Account 2's section must survive both the save and the removal of account 1's.
  WriteIni("[Account2]\r\nIdleMinutes=30\r\n");
  DialogAction options;
  options.caption = "Options";
  options.before = [](HWND d) {
    EXPECT_EQ(Gui_ItemText(d, IDC_OPTIONS_IDLE_MINUTES), "5");
    EXPECT_EQ(Gui_ItemText(d, IDC_OPTIONS_CLIPBOARD_SECONDS), "12");
    EXPECT_EQ(IsDlgButtonChecked(d, IDC_OPTIONS_LOCK_ON_MINIMISE), 0u);
    Gui_SaveScreenshot(d, "keeper_options");
    SetDlgItemTextA(d, IDC_OPTIONS_IDLE_MINUTES, "2000");
    SetDlgItemTextA(d, IDC_OPTIONS_CLIPBOARD_SECONDS, "3");
    CheckDlgButton(d, IDC_OPTIONS_LOCK_ON_MINIMISE, BST_CHECKED);
  };
  // Queued before the command, because the dialog is opened and answered inside Shell_Command.
  Gui_Expect(options);
  Shell_Command(IDM_OPTIONS);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  const KeeperSettings s = Settings_Load(1);
  EXPECT_EQ(s.idleMinutes, 1440);
  EXPECT_EQ(s.clipboardSeconds, 5);
  EXPECT_TRUE(s.lockOnMinimise);
  // The running program uses the clamped value too, not only the file.
  EXPECT_EQ(Keeper_ClipboardSeconds(), 5);
  EXPECT_EQ(Settings_Load(2).idleMinutes, 30);  // the other account's stays

  Settings_Remove(1);
  EXPECT_EQ(ReadIni().find("[Account1]"), std::string::npos);
  // The search above would also pass on an empty or missing file; this shows that only account 1's
  // section went.
  EXPECT_EQ(Settings_Load(2).idleMinutes, 30);
}

// Values that did not come through the Options dialog (which keeps to the
// ranges itself) are clamped too: those the program sets and those it
// writes.
TEST_F(KeeperSettingsFile, ValuesPastTheRangesAreClampedWhenSetAndWritten) {
  StartFirstRun("Alice", "secret");
  KeeperSettings wild;
  wild.idleMinutes = 100000;
  wild.clipboardSeconds = 1;
  Keeper_SetSettings(wild);
  EXPECT_EQ(Keeper_Settings().idleMinutes, IDLE_MINUTES_MAX);
  EXPECT_EQ(Keeper_IdleSeconds(), IDLE_MINUTES_MAX * 60);
  EXPECT_EQ(Keeper_ClipboardSeconds(), CLIPBOARD_SECONDS_MIN);

  wild.idleMinutes = -5;
  wild.clipboardSeconds = 100000;
  ASSERT_TRUE(Settings_Save(1, wild));
  // The raw text is checked because Settings_Load clamps as well and would hide a value written
  // out of range. The line end in each search makes sure that 600 is the whole value, not the
  // start of 6000.
  const std::string ini = ReadIni();
  EXPECT_NE(ini.find("IdleMinutes=0\r\n"), std::string::npos) << ini;
  EXPECT_NE(ini.find("ClipboardSeconds=600\r\n"), std::string::npos) << ini;
}

TEST_F(KeeperSettingsFile, AFileThatCannotBeWrittenIsReported) {
  StartFirstRun("Alice", "secret");
  // A folder where the file should be: no write can succeed, also for an
  // administrator.
  ASSERT_TRUE(CreateDirectoryA(AppFile("Quorvane.ini").c_str(), nullptr));
  DialogAction options;
  options.caption = "Options";
  // 40 lies within the range, so clamping plays no part in the result.
  options.texts = {{IDC_OPTIONS_CLIPBOARD_SECONDS, "40"}};
  Gui_Expect(options);
  Gui_ExpectMessage("Changes Not Saved");
  Shell_Command(IDM_OPTIONS);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  ASSERT_FALSE(Gui_MessageTexts().empty());
  EXPECT_NE(Gui_MessageTexts().back().find("Quorvane.ini"), std::string::npos);
  // It still applies while the program runs.
  EXPECT_EQ(Keeper_ClipboardSeconds(), 40);
  // DeleteFileA does not delete folders, so this one needs its own call.
  RemoveDirectoryA(AppFile("Quorvane.ini").c_str());
}

}  // namespace
