// The backup policy an account's close uses, read from its section of
// Quorvane.ini; and the lines the "Restore Backup" dialog lists.
#include "accounts/account_backup.h"
#include "accounts/account_restore.h"
#include "accounts/backup_listing.h"
#include "accounts/backup_setting.h"
#include "base/ini_file.h"
#include "tests/core/account_tables_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class BackupSettingTest : public AccountTablesTest {
 protected:
  void Set(AccountId id, const char *key, const char *value) {
    ASSERT_TRUE(Ini_WriteValue(File("Quorvane.ini"),
                               "Account" + std::to_string(id), key, value));
  }
};

TEST_F(BackupSettingTest, EachAccountReadsItsOwnValues) {
  EXPECT_EQ(Backup_PolicyLoad(1).kept, BACKUPS_KEPT_DEFAULT);  // no file
  EXPECT_EQ(Backup_PolicyLoad(1).days, BACKUP_DAYS_DEFAULT);
  Set(1, "BackupsKept", "3");
  Set(1, "BackupDays", "0");
  Set(2, "BackupsKept", "lots");
  Set(3, "BackupDays", "1000");
  const struct {
    AccountId id;
    int kept, days;
  } cases[] = {{1, 3, 0},
               {2, BACKUPS_KEPT_DEFAULT, BACKUP_DAYS_DEFAULT},
               {3, BACKUPS_KEPT_DEFAULT, BACKUP_DAYS_MAX},
               {4, BACKUPS_KEPT_DEFAULT, BACKUP_DAYS_DEFAULT},
               {0, BACKUPS_KEPT_DEFAULT, BACKUP_DAYS_DEFAULT}};
  for (const auto &c : cases) {
    const BackupPolicy policy = Backup_PolicyLoad(c.id);
    EXPECT_EQ(policy.kept, c.kept) << "account " << c.id;
    EXPECT_EQ(policy.days, c.days) << "account " << c.id;
  }
}

// The setting decides what a close keeps: with two kept and no daily
// copies, four changed sessions leave the newest two.
TEST_F(BackupSettingTest, TheSettingDecidesWhatRotationKeeps) {
  MakeAccount(1, "ann");
  Set(1, "BackupsKept", "2");
  Set(1, "BackupDays", "0");
  for (int hour = 1; hour <= 4; ++hour) {
    AddRecord(1, SECTION_NOTES, {{"KEYWORD", "note " + std::to_string(hour)}});
    ASSERT_EQ(Backup_AtClose(1, Backup_PolicyLoad(1),
                             BackupTime{2024, 5, 1, hour, 0, 0}),
              "");
  }
  const std::vector<BackupCopyInfo> copies = Backup_ListCopies(1);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].name, "20240501-040000");
  EXPECT_EQ(copies[1].name, "20240501-030000");
}

TEST(BackupListing, ACopysLineAndItsSections) {
  BackupCopyInfo copy{"20250314-093005", {2025, 3, 14, 9, 30, 5}, {}};
  for (long &n : copy.records) n = 0;
  copy.records[0] = 12;  // WWW
  copy.records[2] = 1;   // e-mail accounts
  copy.records[8] = -1;  // no phone table in the copy
  EXPECT_EQ(Backup_CopyLine(copy), "2025-03-14 09:30:05  (13 records)");
  const std::string details = Backup_CopyDetails(copy);
  const std::string first =
      "WWW logins: 12\r\nCD keys: 0\r\nE-mail accounts: 1\r\n";
  EXPECT_EQ(details.compare(0, first.size(), first), 0) << details;
  EXPECT_NE(details.find("\r\nPhone numbers: no table\r\n"), std::string::npos)
      << details;
  copy.records[0] = 0;
  EXPECT_EQ(Backup_CopyLine(copy), "2025-03-14 09:30:05  (1 record)");
}

}  // namespace
