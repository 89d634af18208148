// Restoring a backup copy: the list of copies, the tables put back with the
// current ones kept as a backup first, a change journal left beside the
// current tables never reaching the restored ones, and a restore that
// fails part-way leaving the tables as they were.
#include "accounts/account_backup.h"
#include "accounts/account_restore.h"
#include "accounts/backup_copies.h"
#include "base/table_files.h"
#include "storage/osfile.h"
#include "tests/core/account_tables_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

BackupTime At(int day, int hour) {
  return BackupTime{2024, 5, day, hour, 0, 0};
}

class RestoreTest : public AccountTablesTest {
 protected:
  void SetUp() override {
    AccountTablesTest::SetUp();
    MakeAccount(1, "ann");
    ASSERT_TRUE(Backup_AccountSet(1, &set));
    AddRecord(1, SECTION_WWW, {{"KEYWORD", "alpha"}, {"NOTES", "memo a"}});
    AddRecord(1, SECTION_WWW, {{"KEYWORD", "beta"}});
    AddRecord(1, SECTION_CC, {{"KEYWORD", "card"}});
    ASSERT_EQ(Backup_AtClose(1, BackupPolicy{}, At(1, 10)), "");
    copyA = "20240501-100000";
    tablesA = FolderBytes(AccountFolder(1));
  }

  // The keywords of the WWW table in record order.
  std::vector<std::string> Www() {
    std::vector<std::string> out;
    for (const Fields &f : Records(1, SECTION_WWW))
      out.push_back(f.at("KEYWORD"));
    return out;
  }

  // Renames the WWW records one by one (record n gets names[n-1]).
  void Rename(const std::vector<std::string> &names) {
    DATA4 *table = d4open(&Engine, TablePath(1, SECTION_WWW).c_str());
    ASSERT_NE(table, nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
      ASSERT_EQ(d4go(table, static_cast<long>(i + 1)), 0);
      f4assign(d4field(table, "KEYWORD"), names[i].c_str());
    }
    ASSERT_EQ(d4close(table), 0);
  }

  // The change journal a cut would leave: the WWW records renamed to names
  // while the journal holds their images as they were, the table itself
  // then closed with the new names.
  std::string JournalOfARename(const std::vector<std::string> &names) {
    DATA4 *table = d4open(&Engine, TablePath(1, SECTION_WWW).c_str());
    EXPECT_NE(table, nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
      d4go(table, static_cast<long>(i + 1));
      f4assign(d4field(table, "KEYWORD"), names[i].c_str());
    }
    d4top(table);
    const std::string journal = ReadFileBytes(JournalPath());
    EXPECT_EQ(d4close(table), 0);
    EXPECT_FALSE(journal.empty());
    return journal;
  }
  std::string JournalPath() {
    const TableFiles files = Table_Files(TablePath(1, SECTION_WWW));
    return files.folder + Sep() + files.stem + ".JR$";
  }

  BackupSet set;
  std::string copyA;
  std::map<std::string, std::string> tablesA;
};

TEST_F(RestoreTest, CopiesAreListedNewestFirstWithTheirRecords) {
  AddRecord(1, SECTION_WWW, {{"KEYWORD", "gamma"}});
  ASSERT_EQ(Backup_AtClose(1, BackupPolicy{}, At(2, 9)), "");
  std::filesystem::create_directories(set.folder + Sep() +
                                      "20240503-100000.unchecked");
  const std::vector<BackupCopyInfo> copies = Backup_ListCopies(1);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].name, "20240502-090000");
  EXPECT_EQ(copies[0].time.day, 2);
  EXPECT_EQ(copies[1].name, copyA);
  // Indexed as SECTIONS: www, cdkey, mail, cc, ...
  const long newest[SECTION_COUNT] = {3, 0, 0, 1, 0, 0, 0, 0, 0};
  const long oldest[SECTION_COUNT] = {2, 0, 0, 1, 0, 0, 0, 0, 0};
  for (size_t i = 0; i < SECTION_COUNT; ++i) {
    EXPECT_EQ(copies[0].records[i], newest[i]) << SECTIONS[i].stem;
    EXPECT_EQ(copies[1].records[i], oldest[i]) << SECTIONS[i].stem;
  }
}

TEST_F(RestoreTest, TheCopyComesBackAndTheCurrentTablesAreKeptFirst) {
  Rename({"changed"});
  AddRecord(1, SECTION_WWW, {{"KEYWORD", "gamma"}});
  const std::map<std::string, std::string> current =
      FolderBytes(AccountFolder(1));
  EXPECT_EQ(Backup_Restore(1, copyA, At(2, 9)), "");
  EXPECT_EQ(Difference(FolderBytes(AccountFolder(1)), tablesA), "");
  EXPECT_EQ(Www(), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(TagOrder(1, SECTION_WWW),
            (std::vector<std::string>{"alpha", "beta"}));
  const std::vector<BackupCopyInfo> copies = Backup_ListCopies(1);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0].name, "20240502-090000");
  EXPECT_EQ(
      Difference(FolderBytes(set.folder + Sep() + copies[0].name), current),
      "");
  // And that copy can be restored in turn.
  EXPECT_EQ(Backup_Restore(1, copies[0].name, At(2, 10)), "");
  EXPECT_EQ(Www(), (std::vector<std::string>{"changed", "beta", "gamma"}));
  EXPECT_EQ(Backup_ListCopies(1).size(), 3u);
}

// A journal a cut left beside the current WWW table is settled into it
// before the current tables are kept, and never reaches the restored one.
TEST_F(RestoreTest, ALeftoverJournalNeverReachesTheRestoredTables) {
  Rename({"bravo", "bravo2"});
  const std::string journal = JournalOfARename({"charlie", "charlie2"});
  ASSERT_TRUE(WriteFileBytes(JournalPath(), journal));
  EXPECT_EQ(Backup_Restore(1, copyA, At(2, 9)), "");
  EXPECT_FALSE(Os_Exists(JournalPath()));
  EXPECT_EQ(Www(), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(Difference(FolderBytes(AccountFolder(1)), tablesA), "");
  // The tables kept first are what the journal made of them.
  ASSERT_EQ(Backup_Restore(1, Backup_ListCopies(1)[0].name, At(2, 10)), "");
  EXPECT_EQ(Www(), (std::vector<std::string>{"bravo", "bravo2"}));
}

// Beside a table too short to hold a header, the journal cannot be settled
// into it. The copy kept of the damaged tables fails its check: the restore
// stops there and says so, the tables left as they are; asked again over
// the damaged tables, it removes the journal all the same, and the damaged
// table stays kept apart as a copy that failed its check.
TEST_F(RestoreTest, AJournalBesideADamagedTableIsRemoved) {
  Rename({"bravo", "bravo2"});
  const std::string journal = JournalOfARename({"charlie", "charlie2"});
  const std::string dbf = Table_Files(TablePath(1, SECTION_WWW)).dbf;
  ASSERT_TRUE(WriteFileBytes(dbf, "junk"));
  ASSERT_TRUE(WriteFileBytes(JournalPath(), journal));
  const std::map<std::string, std::string> damaged =
      FolderBytes(AccountFolder(1));
  bool keptUnchecked = false;
  const std::string stopped = Backup_Restore(
      1, copyA, At(2, 9), RESTORE_STOP_IF_DAMAGED, &keptUnchecked);
  EXPECT_TRUE(keptUnchecked);
  const std::string start =
      "The backup could not be restored: the copy kept of the current "
      "tables failed its check (";
  EXPECT_EQ(stopped.compare(0, start.size(), start), 0) << stopped;
  EXPECT_NE(stopped.find(".unchecked, and the tables are as they were."),
            std::string::npos)
      << stopped;
  // The tables are as they were; the journal, which does not fit the
  // damaged table, went with their copy (kept aside by the settling open).
  std::map<std::string, std::string> withoutJournal = damaged;
  withoutJournal.erase("WWW1.JR$");
  EXPECT_EQ(Difference(FolderBytes(AccountFolder(1)), withoutJournal), "");
  EXPECT_EQ(
      Backup_Restore(1, copyA, At(2, 10), RESTORE_OVER_DAMAGED, &keptUnchecked),
      "");
  EXPECT_FALSE(keptUnchecked);
  EXPECT_FALSE(Os_Exists(JournalPath()));
  EXPECT_EQ(Www(), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(Difference(FolderBytes(AccountFolder(1)), tablesA), "");
  bool keptApart = false;
  bool journalWithIt = false;
  for (const BackupFolder &f : Backup_ListFolders(set.folder)) {
    if (f.kind != BACKUP_FOLDER_UNCHECKED ||
        ReadFileBytes(f.path + Sep() + "WWW1.DBF") != "junk")
      continue;
    keptApart = true;
    journalWithIt = ReadFileBytes(f.path + Sep() + "WWW1.JR$.kept") == journal;
  }
  EXPECT_TRUE(keptApart);
  EXPECT_TRUE(journalWithIt);
}

int g_failAt = 0;
int g_calls = 0;
bool FailOnce(const char *, const std::string &) {
  return ++g_calls != g_failAt;
}

// A failure at any one step of the file layer leaves the tables as they
// were; the restore then goes through.
TEST_F(RestoreTest, AFailureAtAnyStepLeavesTheTablesAsTheyWere) {
  Rename({"changed"});
  const std::map<std::string, std::string> current =
      FolderBytes(AccountFolder(1));
  std::string result;
  int failures = 0;
  for (g_failAt = 1; g_failAt < 5000; ++g_failAt) {
    g_calls = 0;
    Os_SetFaultHook(FailOnce);
    result = Backup_Restore(1, copyA, At(2, 9));
    Os_SetFaultHook(nullptr);
    if (result.empty()) break;
    ++failures;
    SCOPED_TRACE("failing call " + std::to_string(g_failAt));
    const std::string start = "The backup could not be restored: ";
    EXPECT_EQ(result.compare(0, start.size(), start), 0) << result;
    ASSERT_EQ(Difference(FolderBytes(AccountFolder(1)), current), "");
  }
  ASSERT_EQ(result, "");
  EXPECT_GT(failures, 10);
  EXPECT_EQ(Difference(FolderBytes(AccountFolder(1)), tablesA), "");
}

TEST_F(RestoreTest, ATableStillOpenIsRefused) {
  Rename({"changed"});
  ASSERT_TRUE(Account_OpenFile(SECTION_WWW, 1));
  EXPECT_EQ(Backup_Restore(1, copyA, At(2, 9)),
            "The backup could not be restored: the WWW logins table is still "
            "open.");
  Section_CloseTable(SECTION_WWW);
  EXPECT_EQ(Www(), (std::vector<std::string>{"changed", "beta"}));
}

// Deleting an account takes its copies with it: an account given the same
// id later finds none; another account's copies stay.
TEST_F(RestoreTest, ADeletedAccountsCopiesGoWithIt) {
  MakeAccount(2, "bob");
  ASSERT_EQ(Backup_AtClose(2, BackupPolicy{}, At(1, 11)), "");
  EXPECT_TRUE(Backup_ForgetAccount(1));
  EXPECT_FALSE(std::filesystem::exists(set.folder));
  EXPECT_TRUE(Backup_ListCopies(1).empty());
  EXPECT_EQ(Backup_ListCopies(2).size(), 1u);
  EXPECT_TRUE(Backup_ForgetAccount(1));  // nothing left to remove
}

TEST_F(RestoreTest, ADamagedOrMissingCopyIsNotRestored) {
  Rename({"changed"});
  const std::map<std::string, std::string> current =
      FolderBytes(AccountFolder(1));
  std::filesystem::resize_file(set.folder + Sep() + copyA + Sep() + "WWW1.FPT",
                               512);
  EXPECT_EQ(Backup_Restore(1, copyA, At(2, 9)),
            "The backup could not be restored: the copy of WWW1.DBF has a memo "
            "that does not read (record 1).");
  EXPECT_EQ(Backup_Restore(1, "20240401-000000", At(2, 9)),
            "The backup could not be restored: the copy is not there any "
            "more.");
  EXPECT_EQ(Backup_Restore(1, "../../elsewhere", At(2, 9)),
            "The backup could not be restored: there is no copy of that name.");
  EXPECT_EQ(Difference(FolderBytes(AccountFolder(1)), current), "");
}

}  // namespace
