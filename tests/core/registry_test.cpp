// The account registry over real tables in a fresh program directory.
#include "accounts/registry.h"

#include "base/app_paths.h"
#include "base/ui_seam.h"
#include "storage/text.h"
#include "tests/core/registry_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Tests change tables through the registry or the engine and then judge them by the bytes on disk,
// read without the engine. A change that stayed in the engine's buffers therefore shows up as a
// failure instead of passing unnoticed.
class RegistryTest : public ProgramDirTest {
 protected:
  // The names are in upper case because the engine upper-cases the files it makes. On a
  // case-sensitive file system, "Accounts.dbf" would be a different path.
  std::string AccountsFile() const { return File("ACCOUNTS.DBF"); }
  std::string MasterFile() const { return File("MASTER.DBF"); }
  // The directory must hold no Accounts.dbf yet, since ACCOUNTS_OPENED fails here too. A failed
  // ASSERT returns from this helper alone, so the calling test body still runs on with whatever
  // state was reached.
  void OpenFresh() {
    ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_CREATED);
    ASSERT_NE(AccountsTable, nullptr);
  }
  // The file is read again on each call, so a DbfBytes kept in a variable is a snapshot. Call this
  // again after a change to see its effect.
  DbfBytes Accounts() const { return DbfBytes(ReadFileBytes(AccountsFile())); }
  DbfBytes Master() const { return DbfBytes(ReadFileBytes(MasterFile())); }
  // Writes a Master.dbf with the given fields through the engine.
  void MakeMaster(const FIELD4INFO *fields, int lastId, int defUid,
                  bool withRecord) {
    // The table is built straight through the engine so that a test can choose a LAST_ID and
    // DEF_UID the registry would not arrive at itself. An existing file has to be removed by the
    // caller first, as the tests below do.
    DATA4 *m = d4create(&Engine, MasterFile().c_str(), fields, nullptr);
    ASSERT_NE(m, nullptr);
    if (withRecord) {
      ASSERT_EQ(d4appendBlank(m), 0);
      FIELD4 *last = d4field(m, "LAST_ID");
      FIELD4 *def = d4field(m, "DEF_UID");
      // Both lookups are checked because a caller may pass a layout without one of the fields. The
      // damaged-master test creates a table with LAST_ID and no DEF_UID.
      if (last) f4assignInt(last, lastId);
      if (def) f4assignInt(def, defUid);
    }
    // The table is closed before returning, so the values are on disk and the registry opens the
    // file itself when it is next asked.
    ASSERT_EQ(d4close(m), 0);
  }
  // Appends a raw record through the engine, for ids the registry itself
  // would refuse to write.
  void AppendRaw(const char *name, const char *acctId) {
    // This skips the id check of Accounts_AddRecord and leaves the fields it does not assign
    // blank. The id is passed as the text of the four-character column, so "****" or a blank id
    // can be stored just as it would stand in a file.
    ASSERT_EQ(d4appendBlank(AccountsTable), 0);
    f4assign(d4field(AccountsTable, "USER_NAME"), name);
    f4assign(d4field(AccountsTable, "ACCT_ID"), acctId);
    d4flush(AccountsTable);
  }
};

TEST_F(RegistryTest, FirstRunCreatesTheRegistryAndMaster) {
  OpenFresh();
  EXPECT_TRUE(Ui_RecordedMessages().empty());
  DbfBytes accounts = Accounts();
  ASSERT_TRUE(accounts.valid);
  // The deletion byte and the field widths below add up to the record: 1 + 100 + 50 + 4 + 4 * 1 =
  // 159 bytes. A changed width moves the fields after it and makes existing files unreadable to
  // the registry.
  EXPECT_EQ(accounts.recordLength, ACCOUNTS_RECORD_LENGTH + 0u);
  EXPECT_EQ(accounts.Layout(),
            "USER_NAME C100,USER_PASS C50,ACCT_ID N4,DEF_SECT N1,"
            "HIDE_PASS N1,HIDE_TIPS N1,SAVE_PASS N1");
  EXPECT_EQ(accounts.recordCount, 0u);

  // Master.dbf comes into being with the first id handed out, not when the registry is opened.
  // That first call stores 1 both as last id and as default account; the second call below raises
  // LAST_ID to 2 and leaves DEF_UID at 1.
  EXPECT_EQ(Master_NextId(), 1);
  DbfBytes master = Master();
  ASSERT_TRUE(master.valid);
  EXPECT_EQ(master.recordLength, MASTER_RECORD_LENGTH + 0u);
  EXPECT_EQ(master.Layout(), "LAST_ID N4,DEF_UID N4");
  ASSERT_EQ(master.recordCount, 1u);
  EXPECT_EQ(master.Value(0, "LAST_ID"), "   1");
  EXPECT_EQ(master.Value(0, "DEF_UID"), "   1");
  EXPECT_EQ(Master_GetDefault(), 1);
  EXPECT_EQ(Master_NextId(), 2);
  EXPECT_EQ(Master().Value(0, "LAST_ID"), "   2");
  EXPECT_EQ(Master().Value(0, "DEF_UID"), "   1");
  EXPECT_TRUE(Ui_RecordedMessages().empty());

  // The second start opens what the first created.
  Restart();
  EXPECT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_OPENED);
}

TEST_F(RegistryTest, NewRecordIsStoredAsTheFormatFixes) {
  OpenFresh();
  Accounts_AddRecord("alice", "abc", 1);
  // On disk at once, before the table moves.
  DbfBytes accounts = Accounts();
  // This is an ASSERT because the next line indexes records[0] directly, which is undefined when
  // the vector is empty.
  ASSERT_EQ(accounts.recordCount, 1u);
  EXPECT_EQ(accounts.records[0][0], ' ');
  EXPECT_EQ(accounts.Value(0, "USER_NAME"), Padded("alice", 100));
  // The stored form depends on the account id and the place of the character. With id 1 the three
  // characters move up by 1, 2 and 3, so "abc" becomes "bdf". Reading has to undo the same shift,
  // so a record's id cannot change without storing its password again.
  EXPECT_EQ(accounts.Value(0, "USER_PASS"), Padded("bdf", 50));
  EXPECT_EQ(accounts.Value(0, "ACCT_ID"), "   1");
  // The column is one digit wide, and an asterisk is what a dBASE numeric field holds when a
  // number does not fit. A new record is expected to carry exactly this byte.
  EXPECT_EQ(accounts.Value(0, "DEF_SECT"), "*");
  EXPECT_EQ(accounts.Value(0, "HIDE_PASS"), "0");
  EXPECT_EQ(accounts.Value(0, "HIDE_TIPS"), "0");
  EXPECT_EQ(accounts.Value(0, "SAVE_PASS"), " ");

  Restart();
  ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_OPENED);
  EXPECT_EQ(Account_GetPassword(1), "abc");
  EXPECT_TRUE(Account_CheckPassword("abc", 1));
  EXPECT_FALSE(Account_CheckPassword("ABC", 1));
  // The typed text is compared as it stands. Trimming applies to the blanks that pad the stored
  // field, so a trailing blank in the input makes it a different password.
  EXPECT_FALSE(Account_CheckPassword("abc ", 1));
  EXPECT_FALSE(Account_CheckPassword("ab", 1));
  EXPECT_FALSE(Account_CheckPassword("", 1));
  EXPECT_FALSE(Account_CheckPassword("abc", 2));
  EXPECT_EQ(Account_GetName(1), "alice");
  // 7 is not a value these options were stored with, so the zeros below prove that all three
  // globals were overwritten, and not just left at the zeros SetUp gave them.
  HideTips = HidePasswords = RememberPassword = 7;
  Account_ReadSettings(1);
  EXPECT_EQ(HidePasswords, 0);
  EXPECT_EQ(HideTips, 0);
  EXPECT_EQ(RememberPassword, 0);  // the blank SAVE_PASS
}

TEST_F(RegistryTest, TextLimitsOfNameAndPassword) {
  OpenFresh();
  const std::string longName(120, 'n');
  const std::string longPass(60, 'p');
  // Both texts overrun their columns, 120 characters against 100 and 60 against 50. The excess is
  // cut without a refusal, and reading returns one character less than the column holds.
  Accounts_AddRecord(longName.c_str(), longPass.c_str(), 1);
  // A name is kept to 99 characters on reading, a password to its first 49.
  EXPECT_EQ(Account_GetName(1), std::string(99, 'n'));
  EXPECT_EQ(Account_GetPassword(1), std::string(49, 'p'));
  EXPECT_TRUE(Account_CheckPassword(std::string(49, 'p').c_str(), 1));
}

TEST_F(RegistryTest, NamesAreTrimmedOnTheRightAndCompareExactly) {
  OpenFresh();
  Accounts_AddRecord("bob  ", "x", 1);
  Accounts_AddRecord(" carol", "x", 2);
  Accounts_AddRecord("Dave", "x", 3);
  Accounts_AddRecord("dave", "x", 4);
  // A name of blanks cannot be told from the padding of its column, so it reads back as the empty
  // name. Looking up "" then finds id 5, while in an empty registry the same lookup gives 0.
  Accounts_AddRecord("   ", "x", 5);
  EXPECT_EQ(Accounts_ListNames(),
            (std::vector<std::string>{"bob", " carol", "Dave", "dave", ""}));
  EXPECT_EQ(Account_FindByName("bob"), 1);
  // Trimming is done to the stored name and not to the one searched for, so a caller holding
  // padded text must trim it before the lookup.
  EXPECT_EQ(Account_FindByName("bob  "), 0);
  EXPECT_EQ(Account_FindByName(" carol"), 2);
  EXPECT_EQ(Account_FindByName("carol"), 0);
  EXPECT_EQ(Account_FindByName("Dave"), 3);
  EXPECT_EQ(Account_FindByName("dave"), 4);
  EXPECT_EQ(Account_FindByName(""), 5);
  EXPECT_EQ(Account_GetName(1), "bob");
  EXPECT_EQ(Account_GetName(2), " carol");
  EXPECT_EQ(Account_GetName(6), "");
}

TEST_F(RegistryTest, TheLastRecordWinsForReadsAndWritesReachEveryCopy) {
  OpenFresh();
  Accounts_AddRecord("same", "first", 3);
  Accounts_AddRecord("same", "second", 4);
  // The scan does not stop at the first match. With "same" stored under 3 and then 4, the later
  // record decides and the result is 4.
  EXPECT_EQ(Account_FindByName("same"), 4);
  EXPECT_EQ(Accounts_ListNames(), (std::vector<std::string>{"same", "same"}));

  // Two records with one id: reads keep the later one.
  Accounts_AddRecord("x", "one", 7);
  Accounts_AddRecord("y", "two", 7);
  EXPECT_EQ(Account_GetName(7), "y");
  EXPECT_EQ(Account_GetPassword(7), "two");
  EXPECT_TRUE(Account_CheckPassword("two", 7));
  EXPECT_FALSE(Account_CheckPassword("one", 7));
  HidePasswords = 1;
  HideTips = 1;
  RememberPassword = 1;
  Account_WriteSettings(7);
  DbfBytes accounts = Accounts();
  ASSERT_EQ(accounts.recordCount, 4u);
  // Indexes 2 and 3 are the two records with id 7. Reads use the later of them, but a write must
  // reach both, or the older copy would keep stale options and show them if the later record were
  // lost.
  for (size_t r : {2u, 3u}) {
    EXPECT_EQ(accounts.Value(r, "HIDE_PASS"), "1");
    EXPECT_EQ(accounts.Value(r, "HIDE_TIPS"), "1");
    EXPECT_EQ(accounts.Value(r, "SAVE_PASS"), "1");
  }
  for (size_t r : {0u, 1u}) EXPECT_EQ(accounts.Value(r, "HIDE_PASS"), "0");

  // One call removes both copies, taking the file from four records to two. If one were left
  // behind, the account would come back with the other copy's name and password.
  EXPECT_TRUE(Accounts_DeleteRecords(7));
  EXPECT_EQ(Accounts_Count(), 2);
  EXPECT_EQ(Accounts().recordCount, 2u);
  EXPECT_EQ(Account_GetName(7), "");
}

TEST_F(RegistryTest, EmptyRegistryGivesNeutralResults) {
  OpenFresh();
  EXPECT_TRUE(Accounts_ListNames().empty());
  EXPECT_EQ(Account_FindByName("anyone"), 0);
  EXPECT_EQ(Account_FindByName(""), 0);
  EXPECT_EQ(Account_GetName(1), "");
  EXPECT_EQ(Account_GetPassword(1), "");
  for (int id : {-1, 0, 1, 2}) {
    // An account that does not exist must not match even the empty password, although
    // Account_GetPassword returns "" for it. Comparing against that result alone would let the
    // login through.
    EXPECT_FALSE(Account_CheckPassword("", id));
    EXPECT_FALSE(Account_CheckPassword("abc", id));
  }
  // The three values differ so that a reset or a mixed-up option would be noticed. For an id
  // without a record, Account_ReadSettings leaves the globals as they were, and the caller gets no
  // sign that nothing was read.
  HideTips = 1;
  HidePasswords = 2;
  RememberPassword = 3;
  Account_ReadSettings(1);
  EXPECT_EQ(HideTips, 1);
  EXPECT_EQ(HidePasswords, 2);
  EXPECT_EQ(RememberPassword, 3);
  EXPECT_FALSE(Accounts_DeleteRecords(1));
  EXPECT_EQ(Accounts_Count(), 0);
  EXPECT_EQ(Accounts_StartupAccount(), 0);
  EXPECT_TRUE(Ui_RecordedMessages().empty());
}

TEST_F(RegistryTest, SettingsSurviveARestart) {
  OpenFresh();
  Accounts_AddRecord("a", "pa", 1);
  Accounts_AddRecord("b", "pb", 2);
  HidePasswords = 1;
  HideTips = 0;
  RememberPassword = 1;
  Account_WriteSettings(2);
  // The globals are cleared before the restart, so the values checked later can come from nowhere
  // but the file.
  HidePasswords = HideTips = RememberPassword = 0;
  Restart();
  ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_OPENED);
  Account_ReadSettings(2);
  EXPECT_EQ(HidePasswords, 1);
  EXPECT_EQ(HideTips, 0);
  EXPECT_EQ(RememberPassword, 1);
  Account_ReadSettings(1);
  EXPECT_EQ(HidePasswords, 0);
  EXPECT_EQ(RememberPassword, 0);
  DbfBytes accounts = Accounts();
  EXPECT_EQ(accounts.Value(1, "HIDE_PASS"), "1");
  EXPECT_EQ(accounts.Value(1, "HIDE_TIPS"), "0");
  EXPECT_EQ(accounts.Value(1, "SAVE_PASS"), "1");
  // Writing the options of account 2 must leave record 0 alone. Its SAVE_PASS is still the blank a
  // new record starts with, which reads as 0, as the earlier check on account 1 shows.
  EXPECT_EQ(accounts.Value(0, "SAVE_PASS"), " ");
}

TEST_F(RegistryTest, EmptyPasswordMatchesOnlyTheEmptyText) {
  OpenFresh();
  Accounts_AddRecord("e", "", 1);
  EXPECT_EQ(Accounts().Value(0, "USER_PASS"), Padded("", 50));
  EXPECT_EQ(Account_GetPassword(1), "");
  EXPECT_TRUE(Account_CheckPassword("", 1));
  EXPECT_FALSE(Account_CheckPassword(" ", 1));
  EXPECT_FALSE(Account_CheckPassword("a", 1));
}

TEST_F(RegistryTest, DeletionPacksAndKeepsTheOthers) {
  OpenFresh();
  Accounts_AddRecord("a", "1", 1);
  Accounts_AddRecord("b", "2", 2);
  Accounts_AddRecord("c", "3", 3);
  EXPECT_TRUE(Accounts_DeleteRecords(2));
  EXPECT_EQ(Accounts_Count(), 2);
  DbfBytes accounts = Accounts();
  // Packing moves the records behind the deleted one forward, so "c" goes from index 2 to index 1.
  // Record numbers held across a deletion are no longer valid; account ids are.
  ASSERT_EQ(accounts.recordCount, 2u);
  EXPECT_EQ(accounts.Value(0, "USER_NAME"), Padded("a", 100));
  EXPECT_EQ(accounts.Value(1, "USER_NAME"), Padded("c", 100));
  EXPECT_EQ(Accounts_ListNames(), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(Account_CheckPassword("3", 3));
  EXPECT_FALSE(Accounts_DeleteRecords(2));
  EXPECT_FALSE(Accounts_DeleteRecords(0));
  EXPECT_EQ(Accounts_Count(), 2);
}

TEST_F(RegistryTest, InvalidIdsInTheFileNeverMatch) {
  OpenFresh();
  AppendRaw("zero", "   0");
  AppendRaw("blank", "    ");
  AppendRaw("minus", "  -5");
  AppendRaw("stars", "****");
  Accounts_AddRecord("ok", "pw", 4);
  for (const char *name : {"zero", "blank", "minus", "stars"}) {
    EXPECT_EQ(Account_FindByName(name), 0) << name;
  }
  EXPECT_EQ(Account_FindByName("ok"), 4);
  EXPECT_EQ(Account_GetName(0), "");
  EXPECT_EQ(Account_GetName(-5), "");
  // The raw record "zero" does exist with a blank password, so this would match if the stored id
  // were compared without a range check.
  EXPECT_FALSE(Account_CheckPassword("", 0));
  EXPECT_FALSE(Account_Exists(0));
  EXPECT_TRUE(Account_Exists(4));
  // The next id stays above every valid one; the invalid ones do not count.
  EXPECT_EQ(Master_NextId(), 5);
  // Nothing is ever written under an invalid id.
  Accounts_AddRecord("never", "pw", 0);
  Accounts_AddRecord("never", "pw", 10000);
  Accounts_AddRecord("never", "pw", -1);
  // Four raw records and "ok" make five. The three attempts with ids 0, 10000 and -1 must add
  // nothing, not even a blank record.
  EXPECT_EQ(Accounts_Count(), 5);
}

TEST_F(RegistryTest, PasswordsWhoseStoredFormWouldNotReadBackAreRefused) {
  OpenFresh();
  // With id 200 (k = 200): '8' (0x38) stores as 0x00, 'X' (0x58) as a blank.
  struct Case {
    const char *password;
    AccountId id;
    // The first character moves up by the id modulo 256. For id 456 that is again 200, so '8'
    // gives 56 + 200 = 256, a zero byte that would end the text, and '7' gives 255, which is kept.
    // 'X' gives 288 - 256 = 32, a blank; it is lost at the end of the text but survives in "Xa",
    // where another character follows it.
    bool refused;
  } cases[] = {{"abc", 1, false},  {"", 1, false},    {"8", 200, true},
               {"a8", 200, false}, {"X", 200, true},  {"aX", 200, false},
               {"Xa", 200, false}, {"7", 456, false}, {"8", 456, true}};
  for (const Case &c : cases) {
    // The list is cleared for each case, because the checks below count the messages of this one
    // call.
    Ui_RecordedMessages().clear();
    EXPECT_EQ(Account_PasswordRefused(c.password, c.id), c.refused)
        << c.password << " " << c.id;
    if (c.refused) {
      ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
      EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Password Problem");
      EXPECT_EQ(Ui_RecordedMessages()[0].style, UI_MB_ICONERROR + 0u);
    } else {
      EXPECT_TRUE(Ui_RecordedMessages().empty());
    }
  }
  // Records already stored keep reading as they always did: the blank that
  // 'X' became is trimmed away, so the password no longer matches.
  Accounts_AddRecord("old", "X", 200);
  // Accounts_AddRecord stored "X" without objecting. The refusal is a separate step, so code that
  // creates an account or changes its password has to call Account_PasswordRefused before it
  // stores anything.
  EXPECT_EQ(Account_GetPassword(200), "");
  EXPECT_FALSE(Account_CheckPassword("X", 200));
  EXPECT_TRUE(Account_CheckPassword("", 200));
}

TEST_F(RegistryTest, NextIdStaysAboveEveryStoredAccount) {
  OpenFresh();
  Accounts_AddRecord("a", "p", 5);
  Accounts_AddRecord("b", "p", 9);
  Accounts_AddRecord("c", "p", 2);
  // No Master.dbf while accounts exist: it starts at the highest id.
  EXPECT_EQ(Master_PeekNextId(), 10);
  // Peeking works out the next id without creating or changing Master.dbf. The call that follows
  // hands out the same 10 and does write the file.
  EXPECT_FALSE(std::filesystem::exists(MasterFile()));
  EXPECT_EQ(Master_NextId(), 10);
  EXPECT_EQ(Master().Value(0, "LAST_ID"), "  10");
  EXPECT_EQ(Master().Value(0, "DEF_UID"), "   1");

  // A Master.dbf with no record gets one.
  std::filesystem::remove(MasterFile());
  // The file is replaced between two registry calls, so this passes only if Master.dbf is read
  // anew for each request. Values remembered from the removed file would give 11 here.
  MakeMaster(MASTER_FIELDS, 0, 0, false);
  EXPECT_EQ(Master_NextId(), 10);
  ASSERT_EQ(Master().recordCount, 1u);
  EXPECT_EQ(Master().Value(0, "LAST_ID"), "  10");

  // A LAST_ID below the highest id present is not trusted.
  std::filesystem::remove(MasterFile());
  MakeMaster(MASTER_FIELDS, 3, 2, true);
  // The id comes from the larger of LAST_ID and the highest stored id: with 3 and 9 it is 9 + 1 =
  // 10, and with 40 and 9 below it is 41. Trusting LAST_ID alone would give 4 and later run into
  // the existing account 5.
  EXPECT_EQ(Master_NextId(), 10);
  EXPECT_EQ(Master().Value(0, "DEF_UID"), "   2");
  // A LAST_ID above it is kept.
  std::filesystem::remove(MasterFile());
  MakeMaster(MASTER_FIELDS, 40, 2, true);
  EXPECT_EQ(Master_PeekNextId(), 41);
  EXPECT_EQ(Master().Value(0, "LAST_ID"), "  40");
  EXPECT_EQ(Master_NextId(), 41);
  EXPECT_TRUE(Ui_RecordedMessages().empty());
}

TEST_F(RegistryTest, NoAccountNumberAfter9999) {
  OpenFresh();
  MakeMaster(MASTER_FIELDS, 9998, 1, true);
  EXPECT_EQ(Master_NextId(), 9999);
  // The bytes are taken after 9999 has been handed out. The refused request must leave them
  // unchanged, so that LAST_ID does not move beyond the four digits its column can hold.
  const std::string before = ReadFileBytes(MasterFile());
  EXPECT_EQ(Master_PeekNextId(), 0);
  // Peeking reports the limit by its result of 0 alone, while the request for an actual id also
  // tells the user. A caller that only peeks has to handle the 0 itself.
  EXPECT_TRUE(Ui_RecordedMessages().empty());
  EXPECT_EQ(Master_NextId(), 0);
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Account Limit");
  EXPECT_NE(Ui_RecordedMessages()[0].text.find("9999"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(MasterFile()), before);

  // The same when the highest stored id is 9999.
  std::filesystem::remove(MasterFile());
  Accounts_AddRecord("last", "p", 9999);
  EXPECT_EQ(Master_NextId(), 0);
  // The limit is found from the stored accounts before anything is written, so a request that
  // fails does not leave a new Master.dbf behind.
  EXPECT_FALSE(std::filesystem::exists(MasterFile()));
}

TEST_F(RegistryTest, DefaultAccount) {
  OpenFresh();
  EXPECT_EQ(Master_GetDefault(), 0);  // no Master.dbf yet
  Master_SetDefault(3);               // nothing to set it in
  EXPECT_FALSE(std::filesystem::exists(MasterFile()));
  EXPECT_EQ(Master_NextId(), 1);
  Master_SetDefault(3);
  EXPECT_EQ(Master().Value(0, "DEF_UID"), "   3");
  EXPECT_EQ(Master_GetDefault(), 3);
  // Forgetting acts on the default only when it is the id passed in. A caller deleting an account
  // can therefore call this without first asking whether that account was the default.
  Master_ForgetDefault(2);
  EXPECT_EQ(Master_GetDefault(), 3);
  Master_ForgetDefault(3);
  EXPECT_EQ(Master().Value(0, "DEF_UID"), "   0");
  EXPECT_EQ(Master_GetDefault(), 0);
  // Ids outside the valid range are ignored and not clipped; the stored default stays at the 0
  // left by the call above.
  Master_SetDefault(-4);
  Master_SetDefault(10000);
  EXPECT_EQ(Master().Value(0, "DEF_UID"), "   0");

  Master_ResetLastId();
  EXPECT_EQ(Master().Value(0, "LAST_ID"), "   0");
  EXPECT_FALSE(Session_Ending());
  EXPECT_TRUE(Ui_RecordedMessages().empty());
}

TEST_F(RegistryTest, StartupAccountFallsBackToTheFirstAccount) {
  OpenFresh();
  Accounts_AddRecord("a", "p", 4);
  Accounts_AddRecord("b", "p", 2);
  // No Master.dbf: default 0, so account 1, which does not exist: the first.
  EXPECT_EQ(Accounts_DefaultAccount(), 1);
  // The first account is the first in file order, here id 4, and not the lowest id, which is 2.
  EXPECT_EQ(Accounts_StartupAccount(), 4);
  MakeMaster(MASTER_FIELDS, 4, 2, true);
  EXPECT_EQ(Accounts_DefaultAccount(), 2);
  EXPECT_EQ(Accounts_StartupAccount(), 2);
  Master_SetDefault(3);  // names no account
  // Accounts_DefaultAccount reports the stored choice without asking whether the account exists.
  // Accounts_StartupAccount makes that check, so it is the one whose result can be opened; it
  // gives 0 when there is no account.
  EXPECT_EQ(Accounts_DefaultAccount(), 3);
  EXPECT_EQ(Accounts_StartupAccount(), 4);
  Accounts_AddRecord("c", "p", 1);
  Master_SetDefault(0);
  EXPECT_EQ(Accounts_DefaultAccount(), 1);
  EXPECT_EQ(Accounts_StartupAccount(), 1);
}

// A file in the registry's place that cannot be used as it is.
struct Damage {
  const char *name;
  // The function gets the path of an intact, closed table and damages it in place. Truncated reads
  // the old bytes and Directory removes the file, so both rely on it being there.
  void (*apply)(const std::string &path);
};

void Garbage(const std::string &path) {
  // Read as a .dbf header, these bytes announce a header of 0x5A5A = 23130 bytes, far more than
  // the 700 in the file.
  WriteFileBytes(path, std::string(700, '\x5A'));
}
void Truncated(const std::string &path) {
  // Forty bytes keep the whole 32-byte header and 8 bytes of the first field descriptor. The
  // header still looks right, so the damage shows only when the fields are read or the size is
  // checked.
  WriteFileBytes(path, ReadFileBytes(path).substr(0, 40));
}
void Directory(const std::string &path) {
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  // The file inside gives Snapshot something to compare. It also keeps the directory from being
  // empty, so a plain remove of the path would fail.
  WriteFileBytes(path + App_PathSeparator() + "inside", "keep me");
}
// An empty file exists, so it must count as damaged and not as a first run, which would create a
// new registry over it.
void Empty(const std::string &path) { WriteFileBytes(path, ""); }

const Damage kDamage[] = {{"garbage", Garbage},
                          {"truncated", Truncated},
                          {"directory", Directory},
                          {"empty", Empty}};

std::string Snapshot(const std::string &path) {
  if (std::filesystem::is_directory(path)) {
    // The prefix keeps a directory from comparing equal to a plain file with the same content.
    return "dir:" + ReadFileBytes(path + App_PathSeparator() + "inside");
  }
  return ReadFileBytes(path);
}

TEST_F(RegistryTest, DamagedAccountsFileIsLeftAloneAndNothingIsOpen) {
  // Besides damage, two real tables without the registry's layout.
  const FIELD4INFO missing[] = {
      {"USER_NAME", 'C', 100, 0, 0}, {"USER_PASS", 'C', 50, 0, 0},
      {"ACCT_ID", 'N', 4, 0, 0},     {"DEF_SECT", 'N', 1, 0, 0},
      {"HIDE_PASS", 'N', 1, 0, 0},   {"HIDE_TIPS", 'N', 1, 0, 0},
      {nullptr, 0, 0, 0, 0}};
  // The layout above lacks only SAVE_PASS. This one has an ACCT_ID column, but as text, so
  // checking for the field's name would not be enough to reject the table.
  const FIELD4INFO other[] = {{"NAME", 'C', 20, 0, 0},
                              {"ACCT_ID", 'C', 4, 0, 0},
                              {nullptr, 0, 0, 0, 0}};
  std::vector<std::string> kinds;
  for (const Damage &d : kDamage) kinds.push_back(d.name);
  kinds.push_back("missing field");
  kinds.push_back("other layout");
  for (const std::string &kind : kinds) {
    SCOPED_TRACE(kind);
    Restart();
    // remove_all is needed because the "directory" round leaves a directory with a file in it. The
    // restart before it closes the tables, so no open file is deleted.
    std::filesystem::remove_all(AccountsFile());
    std::filesystem::remove_all(MasterFile());
    // A valid registry with one account, then the damage.
    ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_CREATED);
    ASSERT_EQ(Master_NextId(), 1);
    Accounts_AddRecord("alice", "abc", 1);
    // The tables are closed before the damage is done. Otherwise a later close could write
    // buffered data over the damaged file and undo the case.
    Restart();
    if (kind == "missing field" || kind == "other layout") {
      std::filesystem::remove(AccountsFile());
      DATA4 *t = d4create(&Engine, AccountsFile().c_str(),
                          kind == "missing field" ? missing : other, nullptr);
      ASSERT_NE(t, nullptr);
      d4appendBlank(t);
      d4close(t);
    } else {
      for (const Damage &d : kDamage) {
        if (kind == d.name) d.apply(AccountsFile());
      }
    }
    const std::string before = Snapshot(AccountsFile());
    const std::string master = ReadFileBytes(MasterFile());
    Ui_RecordedMessages().clear();

    EXPECT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_UNAVAILABLE);
    EXPECT_EQ(AccountsTable, nullptr);
    ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
    const RecordedMessage &m = Ui_RecordedMessages()[0];
    EXPECT_NE(m.text.find("Accounts.dbf"), std::string::npos) << m.text;
    EXPECT_NE(m.text.find("left as it is"), std::string::npos) << m.text;
    EXPECT_EQ(m.style, UI_MB_ICONERROR + 0u);

    // Every operation is neutral and touches nothing.
    Ui_RecordedMessages().clear();
    // Master.dbf is intact here, with last id 1 and default 1. The zeros therefore come from the
    // registry not being open: an id handed out now could belong to an account in the unreadable
    // file.
    EXPECT_EQ(Master_NextId(), 0);
    EXPECT_EQ(Master_PeekNextId(), 0);
    EXPECT_EQ(Master_GetDefault(), 0);
    Master_SetDefault(5);
    Master_ForgetDefault(1);
    Master_ResetLastId();
    HideTips = 4;
    Account_ReadSettings(1);
    EXPECT_EQ(HideTips, 4);
    Account_WriteSettings(1);
    EXPECT_EQ(Account_GetPassword(1), "");
    EXPECT_FALSE(Account_CheckPassword("abc", 1));
    EXPECT_EQ(Account_GetName(1), "");
    EXPECT_EQ(Account_FindByName("alice"), 0);
    EXPECT_FALSE(Account_Exists(1));
    EXPECT_TRUE(Accounts_ListNames().empty());
    Accounts_AddRecord("bob", "pw", 2);
    EXPECT_FALSE(Accounts_DeleteRecords(1));
    EXPECT_EQ(Accounts_Count(), 0);
    EXPECT_EQ(Accounts_StartupAccount(), 0);
    EXPECT_TRUE(Ui_RecordedMessages().empty());
    EXPECT_FALSE(Session_Ending());

    EXPECT_EQ(Snapshot(AccountsFile()), before);
    EXPECT_EQ(ReadFileBytes(MasterFile()), master);
  }
}

#ifndef _WIN32
// (The Windows side of this is the end-to-end tier's read-only cases.)
// An intact registry file that the system will not let the program write
// is called write-protected, from the open's own error; it is left as it
// is.
TEST_F(RegistryTest, WriteProtectedRegistryFilesAreCalledSo) {
  OpenFresh();
  ASSERT_EQ(Master_NextId(), 1);
  Accounts_AddRecord("alice", "abc", 1);
  Restart();
  const std::string accounts = AccountsFile();
  const std::string master = MasterFile();
  if (!WriteProtect(accounts, true)) {
    // The protection is taken off even when it had no effect, as for a user whose rights override
    // file permissions, so that the temporary directory can be removed afterwards.
    WriteProtect(accounts, false);
    GTEST_SKIP() << "files cannot be write-protected for this user here";
  }
  const std::string before = ReadFileBytes(accounts);
  Ui_RecordedMessages().clear();
  EXPECT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_UNAVAILABLE);
  // The protection is lifted before any ASSERT can leave the test, so a failure does not leave a
  // protected file behind.
  WriteProtect(accounts, false);
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_EQ(Ui_RecordedMessages()[0].text,
            "Accounts.dbf is write-protected. The file has been left as it "
            "is, and no account is open.");
  EXPECT_EQ(ReadFileBytes(accounts), before);

  Restart();
  ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_OPENED);
  ASSERT_TRUE(WriteProtect(master, true));
  const std::string masterBefore = ReadFileBytes(master);
  Ui_RecordedMessages().clear();
  EXPECT_EQ(Master_NextId(), 0);
  WriteProtect(master, false);
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_EQ(Ui_RecordedMessages()[0].text,
            "Master.dbf is write-protected. The file has been left as it is, "
            "and no new account can be created.");
  EXPECT_EQ(ReadFileBytes(master), masterBefore);
}
#endif

// A table handed to the registry without its layout gets no record at all,
// not a blank one that names no account.
TEST_F(RegistryTest, AddRecordIntoATableWithoutTheFieldsAppendsNothing) {
  const FIELD4INFO other[] = {{"USER_NAME", 'C', 100, 0, 0},
                              {"ACCT_ID", 'C', 4, 0, 0},
                              {nullptr, 0, 0, 0, 0}};
  // The table is put into AccountsTable directly, because Accounts_OpenOrCreate would reject this
  // layout. It lacks USER_PASS, and its ACCT_ID is text.
  AccountsTable = d4create(&Engine, AccountsFile().c_str(), other, nullptr);
  ASSERT_NE(AccountsTable, nullptr);
  EXPECT_FALSE(Accounts_AddRecord("alice", "abc", 1));
  EXPECT_EQ(d4recCount(AccountsTable), 0);
  // Closing writes out whatever the engine still holds, so the byte check at the end would see a
  // record that was only buffered. The pointer is then cleared, since it would refer to a closed
  // table.
  ASSERT_EQ(d4close(AccountsTable), 0);
  AccountsTable = nullptr;
  EXPECT_EQ(Accounts().recordCount, 0u);
}

TEST_F(RegistryTest, DamagedMasterFileIsLeftAlone) {
  const FIELD4INFO missing[] = {{"LAST_ID", 'N', 4, 0, 0},
                                {nullptr, 0, 0, 0, 0}};
  std::vector<std::string> kinds;
  for (const Damage &d : kDamage) kinds.push_back(d.name);
  kinds.push_back("missing field");
  OpenFresh();
  Accounts_AddRecord("alice", "abc", 1);
  for (const std::string &kind : kinds) {
    SCOPED_TRACE(kind);
    std::filesystem::remove_all(MasterFile());
    if (kind == "missing field") {
      MakeMaster(missing, 1, 0, true);
    } else {
      MakeMaster(MASTER_FIELDS, 1, 1, true);
      for (const Damage &d : kDamage) {
        if (kind == d.name) d.apply(MasterFile());
      }
    }
    const std::string before = Snapshot(MasterFile());
    const std::string accounts = ReadFileBytes(AccountsFile());
    Ui_RecordedMessages().clear();
    // Master_ResetLastId ends the session and asks for a close in every round, so both are put
    // back here; otherwise the later checks would pass on the previous round's state.
    Session_Enter(SESSION_STARTING);
    Ui_CloseRequests() = 0;

    EXPECT_EQ(Master_PeekNextId(), 0);
    EXPECT_TRUE(Ui_RecordedMessages().empty());
    EXPECT_EQ(Master_NextId(), 0);
    ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
    EXPECT_NE(Ui_RecordedMessages()[0].text.find("Master.dbf"),
              std::string::npos);
    EXPECT_NE(Ui_RecordedMessages()[0].text.find("left as it is"),
              std::string::npos);
    Ui_RecordedMessages().clear();

    EXPECT_EQ(Master_GetDefault(), 0);
    Master_SetDefault(1);
    Master_ForgetDefault(1);
    EXPECT_TRUE(Ui_RecordedMessages().empty());
    EXPECT_EQ(Snapshot(MasterFile()), before);

    // Of the calls in this test, this is the one that treats an unusable Master.dbf as fatal.
    // Reading, setting or forgetting the default stays silent, and a refused id gives a message
    // but lets the session go on.
    Master_ResetLastId();
    ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
    EXPECT_EQ(Ui_RecordedMessages()[0].text, "Master.dbf couldn't be opened.");
    EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Fatal Error");
    EXPECT_EQ(Ui_RecordedMessages()[0].style, UI_MB_ICONERROR + 0u);
    EXPECT_TRUE(Session_Ending());
    EXPECT_EQ(Ui_CloseRequests(), 1);

    EXPECT_EQ(Snapshot(MasterFile()), before);
    EXPECT_EQ(ReadFileBytes(AccountsFile()), accounts);
    EXPECT_EQ(Account_GetPassword(1), "abc");
  }
}

TEST_F(RegistryTest, MissingMasterNeedsNoReset) {
  OpenFresh();
  Accounts_AddRecord("alice", "abc", 1);
  Master_ResetLastId();
  // A missing file is not the failure an unreadable one is: there is no last id to reset, so the
  // call does nothing and creates nothing.
  EXPECT_FALSE(Session_Ending());
  EXPECT_TRUE(Ui_RecordedMessages().empty());
  EXPECT_FALSE(std::filesystem::exists(MasterFile()));
}

// Fails every write to the named file.
std::string g_failName;
// The hook lets an operation through on true and fails it on false. The operation's name is
// ignored, so flushes fail as well as writes. The match is a case-sensitive part of the path,
// which is why tests set g_failName in upper case, before they install the hook.
bool FailWritesTo(const char *, const std::string &path) {
  return path.find(g_failName) == std::string::npos;
}

TEST_F(RegistryTest, MasterThatCannotBeWrittenGivesNoId) {
  OpenFresh();
  g_failName = "MASTER";
  Os_SetFaultHook(FailWritesTo);
  EXPECT_EQ(Master_NextId(), 0);
  Os_SetFaultHook(nullptr);
  ASSERT_FALSE(Ui_RecordedMessages().empty());
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_EQ(Ui_RecordedMessages()[0].text,
            "The master file could not be created.");
  EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Error");
  EXPECT_EQ(Ui_RecordedMessages()[0].style, UI_MB_OK + 0u);
  // Nothing half-made is left that would block the next try.
  Ui_RecordedMessages().clear();
  // The failed attempt must not use up a number or leave a partial file. A partial Master.dbf
  // would count as damaged, and every later request would be refused.
  EXPECT_EQ(Master_NextId(), 1);
  EXPECT_TRUE(Ui_RecordedMessages().empty());
}

TEST_F(RegistryTest, MasterWriteThatFailsHandsOutNoId) {
  OpenFresh();
  ASSERT_EQ(Master_NextId(), 1);
  const std::string before = ReadFileBytes(MasterFile());
  g_failName = "MASTER";
  Os_SetFaultHook(FailWritesTo);
  EXPECT_EQ(Master_NextId(), 0);
  Os_SetFaultHook(nullptr);
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_EQ(Ui_RecordedMessages()[0].text,
            "The master file could not be written.");
  EXPECT_EQ(ReadFileBytes(MasterFile()), before);
  Ui_RecordedMessages().clear();
  // The last stored id is still 1, so the retry gives 2. Had the failed call raised the id in
  // memory alone, this would be 3 and a number would be lost.
  EXPECT_EQ(Master_NextId(), 2);
  EXPECT_TRUE(Ui_RecordedMessages().empty());
}

// The changes to Master.dbf besides a new id: a write that fails is
// reported, and the file keeps what it held.
TEST_F(RegistryTest, MasterChangesThatCannotBeWrittenAreReported) {
  const struct {
    const char *what;
    // The cases are lambdas without captures, which convert to plain function pointers. Each one
    // is called twice below, first with writes failing and then with writes allowed.
    void (*change)();
  } cases[] = {
      {"set the default", [] { Master_SetDefault(2); }},
      {"forget the default", [] { Master_ForgetDefault(1); }},
      {"reset the last id", [] { Master_ResetLastId(); }},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    Restart();
    std::filesystem::remove(MasterFile());
    std::filesystem::remove(AccountsFile());
    OpenFresh();
    ASSERT_EQ(Master_NextId(), 1);  // default 1, last id 1
    // The second id makes LAST_ID 2 while DEF_UID stays 1. From there each change alters the file:
    // the default goes from 1 to 2 or from 1 to 0, and the last id from 2 to 0. The final
    // comparison needs that difference.
    ASSERT_EQ(Master_NextId(), 2);
    ASSERT_TRUE(Accounts_AddRecord("alice", "abc", 1));
    ASSERT_TRUE(Accounts_AddRecord("bob", "xyz", 2));
    ASSERT_EQ(Master_GetDefault(), 1);
    const std::string before = ReadFileBytes(MasterFile());
    g_failName = "MASTER";
    Os_SetFaultHook(FailWritesTo);
    c.change();
    Os_SetFaultHook(nullptr);
    ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
    EXPECT_EQ(Ui_RecordedMessages()[0].text,
              "The master file could not be written.");
    EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Error");
    Ui_RecordedMessages().clear();
    EXPECT_EQ(ReadFileBytes(MasterFile()), before);
    // The default is read again through the registry, so a change that failed on disk must not
    // survive in memory either.
    EXPECT_EQ(Master_GetDefault(), 1);
    // Written when the file takes writes again, without a message.
    c.change();
    EXPECT_TRUE(Ui_RecordedMessages().empty());
    EXPECT_NE(ReadFileBytes(MasterFile()), before);
  }
}

TEST_F(RegistryTest, AccountsFileThatCannotBeCreated) {
  g_failName = "ACCOUNTS";
  // The hook goes in before the first open, so it is the creation of the table that fails. The
  // other failure tests install it once the files exist.
  Os_SetFaultHook(FailWritesTo);
  EXPECT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_UNAVAILABLE);
  Os_SetFaultHook(nullptr);
  EXPECT_EQ(AccountsTable, nullptr);
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_EQ(Ui_RecordedMessages()[0].text,
            "Accounts.dbf could not be created. No account is open.");
}

}  // namespace

namespace {

class RegistryDiskFullTest : public RegistryTest {
 protected:
  void SetUp() override {
    RegistryTest::SetUp();
    OpenFresh();
    ASSERT_TRUE(Accounts_AddRecord("alice", "abc", 1));
    ASSERT_TRUE(Accounts_AddRecord("bob", "xyz", 2));
    // The table is left on its first record, so the tests do not begin on the one just appended.
    d4top(AccountsTable);
  }
  void ExpectMessage(const std::string &text) {
    ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
    EXPECT_EQ(Ui_RecordedMessages()[0].text, text);
    EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Account File Error");
    // The list is emptied so that a test can expect one message after another, as the next test
    // does for an add and then a deletion.
    Ui_RecordedMessages().clear();
  }
};

TEST_F(RegistryDiskFullTest, FailedWritesKeepEveryStoredAccount) {
  const std::string before = ReadFileBytes(AccountsFile());
  g_failName = "ACCOUNTS";
  Os_SetFaultHook(FailWritesTo);
  EXPECT_FALSE(Accounts_AddRecord("carol", "p", 3));
  ExpectMessage(
      "Accounts.dbf could not be written. The new account was not stored.");
  EXPECT_FALSE(Accounts_DeleteRecords(2));
  ExpectMessage(
      "Accounts.dbf could not be written. The account was not "
      "deleted.");
  Os_SetFaultHook(nullptr);
  EXPECT_EQ(ReadFileBytes(AccountsFile()), before);

  // Whatever was pending reaches the file at the close; it brings back no
  // account that was reported as not stored.
  Restart();
  ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_OPENED);
  EXPECT_EQ(Accounts_ListNames(), (std::vector<std::string>{"alice", "bob"}));
  EXPECT_EQ(Account_FindByName("carol"), 0);
  EXPECT_EQ(Accounts_Count(), 2);
  EXPECT_TRUE(Account_CheckPassword("xyz", 2));
  // The deletion that failed before now succeeds, which shows that the failure left neither the
  // table nor the account in a state that blocks a retry.
  EXPECT_TRUE(Accounts_DeleteRecords(2));
  EXPECT_EQ(Accounts().recordCount, 1u);
  EXPECT_EQ(Accounts_ListNames(), (std::vector<std::string>{"alice"}));
}

TEST_F(RegistryDiskFullTest, MarkThatCannotBeWrittenIsTakenBack) {
  g_failName = "ACCOUNTS";
  Os_SetFaultHook(FailWritesTo);
  EXPECT_FALSE(Accounts_DeleteRecords(1));
  ExpectMessage(
      "Accounts.dbf could not be written. The account was not "
      "deleted.");
  Os_SetFaultHook(nullptr);
  // The hook is already gone when Restart closes the table. A deletion mark still held in memory
  // would reach the file at this point, and the account would vanish after the user was told it
  // was not deleted.
  Restart();
  ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_OPENED);
  EXPECT_TRUE(Account_CheckPassword("abc", 1));
  EXPECT_EQ(Accounts_Count(), 2);
  DbfBytes accounts = Accounts();
  ASSERT_EQ(accounts.recordCount, 2u);
  EXPECT_EQ(accounts.records[0][0], ' ');
}

// A record another program cut from Accounts.dbf while it is open names no
// account: every lookup passes over it (no account named "" appears), and a
// login of an account no readable record holds says that the registry
// could not read it, not that the password is wrong.
TEST_F(RegistryDiskFullTest, RecordsThatCannotBeReadNameNoAccount) {
  ASSERT_TRUE(Accounts_AddRecord("carol", "p3", 3));
  const std::string file = ReadFileBytes(AccountsFile());
  // A .dbf header takes 32 bytes, plus 32 for each of the 7 fields and 1 for the terminator, which
  // gives 257. The extra 1 in the size check below is the end-of-file byte after the last record.
  const size_t header = 32 * 7 + 33;
  ASSERT_EQ(file.size(), header + 3 * ACCOUNTS_RECORD_LENGTH + 1);
  // The cut keeps the header and two records, 257 + 2 * 159 = 575 bytes, while the table stays
  // open. The header still counts three records, so the third is one the engine expects and cannot
  // read.
  ASSERT_TRUE(WriteFileBytes(
      AccountsFile(), file.substr(0, header + 2 * ACCOUNTS_RECORD_LENGTH)));
  EXPECT_EQ(Accounts_ListNames(), (std::vector<std::string>{"alice", "bob"}));
  EXPECT_EQ(Accounts_UnreadRecords(), 1);
  EXPECT_EQ(Accounts_Count(), 2);
  EXPECT_EQ(Account_FindByName(""), 0);
  EXPECT_EQ(Account_FindByName("carol"), 0);
  EXPECT_FALSE(Account_Exists(3));
  EXPECT_EQ(Account_GetName(3), "");
  // The unread record might be the one for account 3, so the answer is neither a match nor a
  // refusal. Account_CheckPassword has no third result and gives false; code that explains a
  // failed login needs Account_CheckLogin.
  EXPECT_EQ(Account_CheckLogin("p3", 3), ACCOUNT_LOGIN_UNREADABLE);
  EXPECT_FALSE(Account_CheckPassword("p3", 3));
  EXPECT_EQ(Account_CheckLogin("abc", 1), ACCOUNT_LOGIN_MATCH);
  EXPECT_EQ(Account_CheckLogin("xyz", 1), ACCOUNT_LOGIN_REFUSED);
  EXPECT_TRUE(Account_CheckPassword("xyz", 2));
  EXPECT_TRUE(Ui_RecordedMessages().empty());
}

// A new account whose record reached the file but could not be made
// durable (only the flush fails, as on a disk that loses its cache) is
// taken back: no account appears that the person was told was not stored,
// neither now nor after a restart.
bool FailAccountsSyncs(const char *operation, const std::string &path) {
  // Writes pass and the later flush fails, so the new record is already in the file when the error
  // appears. Turning the operation into a std::string compares its text and not two pointers.
  return std::string(operation) != "sync" ||
         path.find("ACCOUNTS") == std::string::npos;
}

TEST_F(RegistryDiskFullTest, NewAccountWhoseFlushFailsIsTakenBack) {
  Os_SetFaultHook(FailAccountsSyncs);
  EXPECT_FALSE(Accounts_AddRecord("carol", "p", 3));
  Os_SetFaultHook(nullptr);
  ExpectMessage(
      "Accounts.dbf could not be written. The new account was not stored.");
  EXPECT_EQ(Account_FindByName("carol"), 0);
  EXPECT_FALSE(Account_Exists(3));
  EXPECT_EQ(Accounts_Count(), 2);
  // The lookups above could be satisfied by a correction in memory. Opening the file again shows
  // that the record was taken out of the file too.
  Restart();
  ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_OPENED);
  EXPECT_EQ(Account_FindByName("carol"), 0);
  EXPECT_EQ(Accounts_ListNames(), (std::vector<std::string>{"alice", "bob"}));
}

// Options that cannot be written are reported, not dropped in silence; the
// file keeps the options stored before.
TEST_F(RegistryDiskFullTest, OptionsThatCannotBeWrittenAreReported) {
  const std::string before = ReadFileBytes(AccountsFile());
  HideTips = 1;
  HidePasswords = 1;
  RememberPassword = 1;
  g_failName = "ACCOUNTS";
  Os_SetFaultHook(FailWritesTo);
  Account_WriteSettings(2);
  Os_SetFaultHook(nullptr);
  // Account_WriteSettings is called without a result to check, so this message is how the failure
  // becomes known.
  ExpectMessage(
      "Accounts.dbf could not be written. The account's options were not "
      "stored.");
  EXPECT_EQ(ReadFileBytes(AccountsFile()), before);
  // Written when the file takes writes again, with no message.
  Account_WriteSettings(2);
  EXPECT_TRUE(Ui_RecordedMessages().empty());
  HideTips = HidePasswords = RememberPassword = 0;
  Account_ReadSettings(2);
  EXPECT_EQ(HideTips, 1);
  EXPECT_EQ(HidePasswords, 1);
  EXPECT_EQ(RememberPassword, 1);
  HideTips = HidePasswords = RememberPassword = 0;
}

TEST_F(RegistryDiskFullTest, FailedPackLeavesTheAccountDeleted) {
  // The pack works through a file with this in its name, and ACCOUNTS.DBF does not match it. The
  // deletion mark is therefore written, and only the step that would remove the record from the
  // file fails.
  g_failName = ".PK$";
  Os_SetFaultHook(FailWritesTo);
  // The result tells whether the account is gone, not whether the file became smaller. Once the
  // mark is stored the deletion holds, so a failed pack is no error to the user.
  EXPECT_TRUE(Accounts_DeleteRecords(2));
  Os_SetFaultHook(nullptr);
  EXPECT_TRUE(Ui_RecordedMessages().empty());
  // The record stays in the file, marked, and names no account.
  DbfBytes accounts = Accounts();
  ASSERT_EQ(accounts.recordCount, 2u);
  EXPECT_EQ(accounts.records[1][0], '*');
  EXPECT_EQ(Accounts_Count(), 1);
  EXPECT_EQ(Account_FindByName("bob"), 0);
  EXPECT_FALSE(Account_Exists(2));
  EXPECT_EQ(Accounts_ListNames(), (std::vector<std::string>{"alice"}));
  // Its number is not handed out again.
  EXPECT_EQ(Master_NextId(), 3);
  // The next deletion packs it away.
  EXPECT_FALSE(Accounts_DeleteRecords(5));
  // Deleting id 5 finds nothing and returns false, yet it still packs. That is how a record left
  // behind by a failed pack gets removed later.
  EXPECT_EQ(Accounts().recordCount, 1u);
}

}  // namespace
