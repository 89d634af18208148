// Backups at an account's close: folder names and days, the rotation policy
// with a clock the test sets, a copy made only when something changed and
// checked before it counts, and a backup that cannot be written told once
// with the tables left untouched.
#include "accounts/account_backup.h"
#include "accounts/account_restore.h"
#include "accounts/backup_copies.h"
#include "accounts/backup_policy.h"
#include "accounts/backup_stamp.h"
#include "base/table_files.h"
#include "storage/osfile.h"
#include "tests/core/account_tables_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

BackupTime At(int year, int month, int day, int hour = 12, int minute = 0,
              int second = 0) {
  return BackupTime{year, month, day, hour, minute, second};
}

// The time days after t (whole days, the time of day kept).
BackupTime DaysAfter(const BackupTime &t, int days) {
  const long target = Backup_DayNumber(t) + days;
  BackupTime out = t;
  out.day = 1;
  while (Backup_DayNumber(out) > target) {  // back to the target's month
    out.month = out.month == 1 ? 12 : out.month - 1;
    if (out.month == 12) --out.year;
  }
  for (;;) {  // forward while the next month still starts before it
    BackupTime next = out;
    next.month = out.month == 12 ? 1 : out.month + 1;
    if (next.month == 1) ++next.year;
    if (Backup_DayNumber(next) > target) break;
    out = next;
  }
  out.day = static_cast<int>(target - Backup_DayNumber(out)) + 1;
  return out;
}

TEST(BackupStamp, FolderNamesAndDays) {
  const BackupTime t = At(2025, 3, 14, 9, 30, 5);
  EXPECT_EQ(Backup_FolderName(t, 1), "20250314-093005");
  EXPECT_EQ(Backup_FolderName(t, 3), "20250314-093005-3");
  EXPECT_EQ(Backup_TimeText(t), "2025-03-14 09:30:05");
  const struct {
    const char *name;
    BackupFolderKind kind;
    int sequence;
  } cases[] = {{"20250314-093005", BACKUP_FOLDER_CHECKED, 1},
               {"20250314-093005-12", BACKUP_FOLDER_CHECKED, 12},
               {"20250314-093005.new", BACKUP_FOLDER_NEW, 1},
               {"20250314-093005-2.unchecked", BACKUP_FOLDER_UNCHECKED, 2},
               {"20251314-093005", BACKUP_FOLDER_OTHER, 0},  // month 13
               {"20250314-093005-1", BACKUP_FOLDER_OTHER, 0},
               {"20250314-093005-", BACKUP_FOLDER_OTHER, 0},
               {"20250314_093005", BACKUP_FOLDER_OTHER, 0},
               {"registry", BACKUP_FOLDER_OTHER, 0},
               {"2025031-093005", BACKUP_FOLDER_OTHER, 0}};
  for (const auto &c : cases) {
    BackupTime parsed;
    int sequence = 0;
    EXPECT_EQ(Backup_ParseFolderName(c.name, &parsed, &sequence), c.kind)
        << c.name;
    if (c.kind == BACKUP_FOLDER_OTHER) continue;
    EXPECT_EQ(sequence, c.sequence) << c.name;
    EXPECT_EQ(Backup_FolderName(parsed, 1), "20250314-093005");
  }
  EXPECT_EQ(Backup_DayNumber(At(1970, 1, 1)), 0);
  EXPECT_EQ(Backup_DayNumber(At(2000, 3, 1)), 11017);
  EXPECT_EQ(
      Backup_DayNumber(At(2024, 3, 1)) - Backup_DayNumber(At(2024, 2, 28)),
      2);  // a leap year
  EXPECT_EQ(
      Backup_DayNumber(At(2025, 1, 1)) - Backup_DayNumber(At(2024, 12, 31)), 1);
  for (int days : {-45, -20, -1, 0, 11, 12, 45, 400}) {
    const BackupTime later = DaysAfter(At(2024, 1, 20), days);
    EXPECT_EQ(Backup_DayNumber(later),
              Backup_DayNumber(At(2024, 1, 20)) + days);
    BackupTime parsed;
    int sequence = 0;
    EXPECT_EQ(
        Backup_ParseFolderName(Backup_FolderName(later, 1), &parsed, &sequence),
        BACKUP_FOLDER_CHECKED);
  }
  EXPECT_EQ(Backup_FolderName(DaysAfter(At(2024, 1, 20), 11), 1),
            "20240131-120000");
}

TEST(BackupPolicy, SettingsAreReadAndClamped) {
  const struct {
    const char *kept, *days;
    int wantKept, wantDays;
  } cases[] = {{"", "", 10, 30},
               {"5", "7", 5, 7},
               {"x", " 12 ", 10, 12},
               {"0", "-3", 1, 0},
               {"500", "9999", 100, 366}};
  for (const auto &c : cases) {
    const BackupPolicy policy = Backup_PolicyFromTexts(c.kept, c.days);
    EXPECT_EQ(policy.kept, c.wantKept) << c.kept;
    EXPECT_EQ(policy.days, c.wantDays) << c.days;
  }
}

// The newest BackupsKept copies, and the newest of each of the last
// BackupDays days.
TEST(BackupPolicy, KeepsTheNewestAndOneADay) {
  const BackupTime now = At(2024, 6, 30, 20);
  std::vector<BackupTime> copies;
  for (int back = 0; back < 40; ++back) {
    for (int hour : {9, 12, 18}) {
      BackupTime t = DaysAfter(At(2024, 6, 30, hour), -back);
      copies.push_back(t);
    }
  }
  struct Case {
    BackupPolicy policy;
    size_t kept;
  };
  // Ten: today's three, the day before's, the one before's and 18:00 of the
  // day after; one a day: 18:00 of days 0 to 29.
  const Case cases[] = {{{10, 30}, 3 + 3 + 3 + 1 + 26},
                        {{10, 0}, 10},
                        {{1, 30}, 30},
                        {{100, 30}, 100}};
  for (const Case &c : cases) {
    const std::vector<bool> kept = Backup_ChooseKept(copies, now, c.policy);
    size_t count = 0;
    for (size_t i = 0; i < copies.size(); ++i) {
      if (!kept[i]) continue;
      ++count;
      const long age = Backup_DayNumber(now) - Backup_DayNumber(copies[i]);
      if (c.policy.kept == 100) continue;
      if (age > 3) {
        EXPECT_EQ(copies[i].hour, 18) << "only the newest of an older day";
      }
      EXPECT_LT(age, std::max<long>(c.policy.days, 4));
    }
    EXPECT_EQ(count, c.kept) << c.policy.kept << "/" << c.policy.days;
  }
}

class BackupTest : public AccountTablesTest {
 protected:
  void SetUp() override {
    AccountTablesTest::SetUp();
    MakeAccount(1, "ann");
    ASSERT_TRUE(Backup_AccountSet(1, &set));
    ASSERT_TRUE(Backup_RegistrySet(&registry));
  }
  std::vector<std::string> Copies(
      const std::string &folder,
      BackupFolderKind kind = BACKUP_FOLDER_CHECKED) {
    std::vector<std::string> names;
    for (const BackupFolder &f : Backup_ListFolders(folder))
      if (f.kind == kind) names.push_back(f.name);
    return names;
  }
  BackupSet set;
  BackupSet registry;
};

TEST_F(BackupTest, AChangedSessionGetsACopyOfEveryFileAndAQuietOneNone) {
  AddRecord(1, SECTION_WWW, {{"KEYWORD", "w"}, {"NOTES", "a memo"}});
  const std::map<std::string, std::string> tables =
      FolderBytes(AccountFolder(1));
  ASSERT_EQ(tables.size(), 27u);
  EXPECT_EQ(Backup_AtClose(1, BackupPolicy{}, At(2024, 5, 1, 10)), "");
  EXPECT_EQ(Copies(set.folder), std::vector<std::string>{"20240501-100000"});
  EXPECT_EQ(
      Difference(FolderBytes(set.folder + Sep() + "20240501-100000"), tables),
      "");
  EXPECT_EQ(Copies(registry.folder),
            std::vector<std::string>{"20240501-100000"});
  EXPECT_TRUE(Os_Exists(registry.folder + Sep() + "20240501-100000" + Sep() +
                        "ACCOUNTS.DBF"));
  EXPECT_EQ(Difference(FolderBytes(AccountFolder(1)), tables),
            "");  // only read

  // Nothing changed: no copy, of the account or of the registry.
  EXPECT_EQ(Backup_AtClose(1, BackupPolicy{}, At(2024, 5, 1, 11)), "");
  EXPECT_EQ(Copies(set.folder).size(), 1u);
  EXPECT_EQ(Copies(registry.folder).size(), 1u);

  // A change to the account alone: a copy of it, none of the registry. Two
  // in one second are told apart.
  AddRecord(1, SECTION_NOTES, {{"KEYWORD", "n"}});
  EXPECT_EQ(Backup_AtClose(1, BackupPolicy{}, At(2024, 5, 1, 11)), "");
  AddRecord(1, SECTION_NOTES, {{"KEYWORD", "n2"}});
  EXPECT_EQ(Backup_AtClose(1, BackupPolicy{}, At(2024, 5, 1, 11)), "");
  EXPECT_EQ(Copies(set.folder),
            (std::vector<std::string>{"20240501-110000-2", "20240501-110000",
                                      "20240501-100000"}));
  EXPECT_EQ(Copies(registry.folder).size(), 1u);

  // A new account changes the registry.
  MakeAccount(2, "bob");
  EXPECT_EQ(Backup_AtClose(1, BackupPolicy{}, At(2024, 5, 2)), "");
  EXPECT_EQ(Copies(registry.folder).size(), 2u);
  EXPECT_TRUE(Ui_RecordedMessages().empty());
}

// Twelve days of sessions, three a day, each with a change: what is left is
// the policy's choice, and the newest copy is always there.
TEST_F(BackupTest, RotationFollowsTheClockTheTestSets) {
  const BackupPolicy policy{4, 6};
  const BackupTime start = At(2024, 1, 20, 0);
  BackupTime now;
  for (int day = 0; day < 12; ++day) {
    for (int hour : {9, 13, 21}) {
      now = DaysAfter(start, day);
      now.hour = hour;
      AddRecord(1, SECTION_WWW, {{"KEYWORD", Backup_FolderName(now, 1)}});
      ASSERT_EQ(Backup_AtClose(1, policy, now), "");
    }
  }
  // The newest four (day 11's three, day 10's last) and 21:00 of days 6 to
  // 11.
  std::vector<std::string> expected;
  for (int hour : {21, 13, 9})
    expected.push_back(
        Backup_FolderName(At(now.year, now.month, now.day, hour), 1));
  for (int back = 1; back < 6; ++back) {
    BackupTime t = DaysAfter(now, -back);
    t.hour = 21;
    expected.push_back(Backup_FolderName(t, 1));
  }
  EXPECT_EQ(Copies(set.folder), expected);
  // The newest copy holds the last session's records.
  const std::vector<BackupCopyInfo> listed = Backup_ListCopies(1);
  ASSERT_EQ(listed.size(), expected.size());
  EXPECT_EQ(listed[0].records[0], 36);  // SECTIONS[0] is www
  EXPECT_EQ(listed[1].records[0], 35);
  EXPECT_EQ(listed[0].records[8], 0);
}

// A copy whose check fails (the memo file lost its memos) is told, kept
// apart, never counted and never the reason an older copy goes; the tables
// are left as they were. It goes once it is older than BackupDays.
TEST_F(BackupTest, ACopyThatFailsItsCheckIsToldAndNeverCounted) {
  const BackupPolicy policy{1, 2};
  AddRecord(1, SECTION_WWW, {{"KEYWORD", "w"}, {"NOTES", "a memo"}});
  ASSERT_EQ(Backup_AtClose(1, policy, At(2024, 5, 1, 10)), "");
  const std::string fpt = Table_Files(TablePath(1, SECTION_WWW)).fpt;
  std::filesystem::resize_file(fpt, 512);  // the header alone
  const std::map<std::string, std::string> tables =
      FolderBytes(AccountFolder(1));

  const std::string told = Backup_AtClose(1, policy, At(2024, 5, 3, 10));
  EXPECT_EQ(
      told,
      "The backup of ann could not be written: the copy of WWW1.DBF has a "
      "memo that does not read (record 1).");
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_EQ(Ui_RecordedMessages()[0].text, told);
  EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Backup");
  EXPECT_EQ(Copies(set.folder), std::vector<std::string>{"20240501-100000"});
  EXPECT_EQ(Copies(set.folder, BACKUP_FOLDER_UNCHECKED),
            std::vector<std::string>{"20240503-100000.unchecked"});
  EXPECT_EQ(Backup_ListCopies(1).size(), 1u);
  EXPECT_EQ(Difference(FolderBytes(AccountFolder(1)), tables), "");

  // Two days on the unchecked copy goes; the checked one stays (it is the
  // newest checked copy).
  Ui_RecordedMessages().clear();
  Backup_AtClose(1, policy, At(2024, 5, 5, 10));
  EXPECT_EQ(Copies(set.folder, BACKUP_FOLDER_UNCHECKED),
            std::vector<std::string>{"20240505-100000.unchecked"});
  EXPECT_EQ(Copies(set.folder), std::vector<std::string>{"20240501-100000"});
}

TEST_F(BackupTest, ABackupThatCannotBeWrittenIsToldOnceAndLeavesNothing) {
  AddRecord(1, SECTION_WWW, {{"KEYWORD", "w"}});
  const std::map<std::string, std::string> tables =
      FolderBytes(AccountFolder(1));
  Os_SetFaultHook([](const char *op, const std::string &) {
    return std::string(op) != "write";
  });
  const std::string told = Backup_AtClose(1, BackupPolicy{}, At(2024, 5, 1));
  Os_SetFaultHook(nullptr);
  EXPECT_EQ(told,
            "The backup of ann could not be written: WWW1.DBF could not be "
            "copied (the disk may be full).");
  EXPECT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_TRUE(Backup_ListFolders(set.folder).empty());
  EXPECT_TRUE(Backup_ListFolders(registry.folder).empty());
  EXPECT_EQ(Difference(FolderBytes(AccountFolder(1)), tables), "");
  // The next close, with the disk back, makes the copy.
  EXPECT_EQ(Backup_AtClose(1, BackupPolicy{}, At(2024, 5, 1, 13)), "");
  EXPECT_EQ(Copies(set.folder).size(), 1u);
}

}  // namespace
