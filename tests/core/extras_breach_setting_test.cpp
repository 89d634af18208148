// The breach list's path per account in Quorvane.ini: kept beside the
// account's other settings without disturbing them, read back without
// regard to case, forgotten, and a file that cannot be written told.
#include "base/app_directory.h"
#include "base/ui_seam.h"
#include "extras/breach_setting.h"
#include "base/ini_file.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

class BreachSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App_SetDirectoryOverride(dir.path().c_str());
    Ui_RecordedMessages().clear();
  }
  void TearDown() override { App_SetDirectoryOverride(nullptr); }
  std::string Ini() const { return dir.file("Quorvane.ini"); }
  TempDir dir;
};

TEST_F(BreachSettingTest, KeepsAPathPerAccountBesideTheOtherSettings) {
  ASSERT_TRUE(
      WriteFileBytes(Ini(),
                     "[Account3]\r\nIdleMinutes=7\r\nClipboardSeconds=30\r\n"
                     "[Account4]\r\nIdleMinutes=9\r\n"));
  EXPECT_EQ(BreachSetting_Load(3), "");
  ASSERT_TRUE(BreachSetting_Save(
      3, "D:\\lists\\pwned-passwords-sha1-ordered-by-hash-v8.txt"));
  ASSERT_TRUE(BreachSetting_Save(4, "E:\\ranges"));
  ASSERT_TRUE(BreachSetting_Save(12, "F:\\x y\\list.txt"));  // a new section
  EXPECT_EQ(BreachSetting_Load(3),
            "D:\\lists\\pwned-passwords-sha1-ordered-by-hash-v8.txt");
  EXPECT_EQ(BreachSetting_Load(4), "E:\\ranges");
  EXPECT_EQ(BreachSetting_Load(12), "F:\\x y\\list.txt");
  EXPECT_EQ(BreachSetting_Load(5), "");
  // The other settings are as they were.
  EXPECT_EQ(Ini_ReadValue(Ini(), "Account3", "IdleMinutes"), "7");
  EXPECT_EQ(Ini_ReadValue(Ini(), "Account3", "ClipboardSeconds"), "30");
  EXPECT_EQ(Ini_ReadValue(Ini(), "Account4", "IdleMinutes"), "9");
  // Chosen again, the path replaces the one before; empty, it is forgotten.
  ASSERT_TRUE(BreachSetting_Save(3, "D:\\other.txt"));
  EXPECT_EQ(BreachSetting_Load(3), "D:\\other.txt");
  ASSERT_TRUE(BreachSetting_Save(3, ""));
  EXPECT_EQ(BreachSetting_Load(3), "");
  EXPECT_EQ(Ini_ReadValue(Ini(), "Account3", "IdleMinutes"), "7");
  EXPECT_EQ(BreachSetting_Load(4), "E:\\ranges");
  EXPECT_TRUE(Ui_RecordedMessages().empty());
}

TEST_F(BreachSettingTest, ReadsNamesWithoutRegardToCaseAndBlanks) {
  ASSERT_TRUE(
      WriteFileBytes(Ini(), "[account7]\nbreachlist =  C:\\pp.txt  \n"));
  EXPECT_EQ(BreachSetting_Load(7), "C:\\pp.txt");
  // Not the id's section: no path.
  EXPECT_EQ(BreachSetting_Load(70), "");
  EXPECT_EQ(BreachSetting_Load(0), "");
  EXPECT_EQ(BreachSetting_Load(-1), "");
}

TEST_F(BreachSettingTest, APathTooLongToReadBackIsNotTaken) {
  const std::string longPath = "C:\\" + std::string(INI_VALUE_MAX, 'x');
  ASSERT_TRUE(BreachSetting_Save(2, longPath));
  EXPECT_EQ(BreachSetting_Load(2), "");  // never a path cut short
  EXPECT_FALSE(Ini_WriteValue(Ini(), "Account2", "BreachList", "C:\\a\r\nb=c"));
}

TEST_F(BreachSettingTest, AFileThatCannotBeWrittenIsTold) {
  // Quorvane.ini taken by a folder: no write can reach it.
  std::filesystem::create_directory(Ini());
  EXPECT_FALSE(BreachSetting_Save(3, "D:\\list.txt"));
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Changes Not Saved");
  EXPECT_EQ(Ui_RecordedMessages()[0].text,
            "The breach list's place could not be written to Quorvane.ini. "
            "It will be asked for again the next time the program starts.");
  EXPECT_EQ(BreachSetting_Load(3), "");
  // An id that names no account writes nothing and tells nothing.
  Ui_RecordedMessages().clear();
  EXPECT_FALSE(BreachSetting_Save(0, "D:\\list.txt"));
  EXPECT_TRUE(Ui_RecordedMessages().empty());
}

}  // namespace
