// Single values of Quorvane.ini: the POSIX version and the system's profile
// calls on Windows must agree on what a file says and on what a change
// leaves in it.
#include "base/ini_file.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(IniFile, ValuesAreSetReadAndRemovedPerSection) {
  TempDir dir;
  const std::string ini = dir.file("Quorvane.ini");
  EXPECT_EQ(Ini_ReadValue(ini, "Account1", "IdleMinutes"), "");
  ASSERT_TRUE(Ini_WriteValue(ini, "Account1", "IdleMinutes", "5"));
  ASSERT_TRUE(Ini_WriteValue(ini, "Account2", "IdleMinutes", "7"));
  ASSERT_TRUE(Ini_WriteValue(ini, "Account1", "FailedLogins", "3"));
  ASSERT_TRUE(Ini_WriteValue(ini, "Account1", "IdleMinutes", "9"));
  // Names compare without regard to case.
  EXPECT_EQ(Ini_ReadValue(ini, "account1", "IDLEMINUTES"), "9");
  EXPECT_EQ(Ini_ReadValue(ini, "Account2", "IdleMinutes"), "7");
  EXPECT_EQ(Ini_ReadValue(ini, "Account1", "FailedLogins"), "3");
  EXPECT_EQ(Ini_ReadValue(ini, "Account3", "IdleMinutes"), "");

  ASSERT_TRUE(Ini_WriteValue(ini, "Account1", "FailedLogins", nullptr));
  EXPECT_EQ(Ini_ReadValue(ini, "Account1", "FailedLogins"), "");
  EXPECT_EQ(Ini_ReadValue(ini, "Account1", "IdleMinutes"), "9");
  EXPECT_TRUE(Ini_WriteValue(ini, "Account1", "FailedLogins", nullptr));
}

TEST(IniFile, AFileWrittenByHandIsReadAsWindowsReadsIt) {
  TempDir dir;
  const std::string ini = dir.file("Quorvane.ini");
  ASSERT_TRUE(WriteFileBytes(ini,
                             "[Account1]\r\n"
                             "IdleMinutes = 12 \r\n"
                             "\r\n"
                             "[Account2]\r\n"
                             "LockOnMinimise=1\r\n"
                             "note without a value\r\n"));
  EXPECT_EQ(Ini_ReadValue(ini, "Account1", "IdleMinutes"), "12");
  EXPECT_EQ(Ini_ReadValue(ini, "Account2", "LockOnMinimise"), "1");
  // A change keeps the other sections and values.
  ASSERT_TRUE(Ini_WriteValue(ini, "Account1", "ClipboardSeconds", "20"));
  EXPECT_EQ(Ini_ReadValue(ini, "Account1", "ClipboardSeconds"), "20");
  EXPECT_EQ(Ini_ReadValue(ini, "Account1", "IdleMinutes"), "12");
  EXPECT_EQ(Ini_ReadValue(ini, "Account2", "LockOnMinimise"), "1");
}

}  // namespace
