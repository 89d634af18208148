// No password stays in memory the program has freed, nor in the
// scrambling's result buffers, after a login compare, a save and a load of
// a record's password, and a scramble and unscramble. The freed-memory
// watch searches every block freed while a password is planted.
#include "accounts/login_delay.h"
#include "accounts/registry.h"
#include "sections/page_bindings.h"
#include "sections/section_state.h"
#include "sections/section_tables.h"
#include "storage/scramble.h"
#include "storage/secret_wipe.h"
#include "tests/core/freed_watch.h"
#include "tests/core/registry_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Longer than any string keeps inside itself, so every copy of it is a
// block of its own.
const char kPassword[] = "Correct-Horse-Battery-Staple-42";

std::string Report(const std::vector<FreedHit> &hits) {
  std::string text;
  for (const FreedHit &hit : hits) {
    text += "a freed block of " + std::to_string(hit.blockSize) +
            " bytes held \"" + hit.secret + "\"\n";
  }
  return text;
}

std::string *volatile g_escape = nullptr;

TEST(FreedWatch, SeesAPasswordLeftInAFreedBlock) {
  ASSERT_TRUE(FreedWatch_Available());
  FreedWatch_Plant({kPassword});
  g_escape = new std::string(kPassword);
  delete g_escape;
  g_escape = nullptr;
  const std::vector<FreedHit> hits = FreedWatch_Stop();
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].secret, kPassword);
  EXPECT_GE(hits[0].blockSize, sizeof kPassword);
  // Wiped first, the same block holds nothing.
  FreedWatch_Plant({kPassword});
  g_escape = new std::string(kPassword);
  Secret_WipeString(g_escape);
  delete g_escape;
  g_escape = nullptr;
  EXPECT_TRUE(FreedWatch_Stop().empty());
}

class FreedMemoryTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_CREATED);
    ASSERT_EQ(Master_NextId(), 1);
    ASSERT_TRUE(Accounts_AddRecord("alice", kPassword, 1));
    Restart();
    ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_OPENED);
    // The two result buffers, which every call returns.
    scrambled_ = Text_Scramble("", 1);
    unscrambled_ = Text_Unscramble("", 1);
  }
  void TearDown() override {
    FreedWatch_Stop();
    LoginDelay_ForgetRun();
    ProgramDirTest::TearDown();
  }
  void ExpectNothingLeft() {
    const std::vector<FreedHit> hits = FreedWatch_Stop();
    EXPECT_TRUE(hits.empty()) << Report(hits);
    EXPECT_FALSE(FreedWatch_Holds(scrambled_, SCRAMBLE_BUFFER_SIZE, kPassword));
    EXPECT_FALSE(
        FreedWatch_Holds(unscrambled_, SCRAMBLE_BUFFER_SIZE, kPassword));
  }
  const char *scrambled_ = nullptr;
  const char *unscrambled_ = nullptr;
};

TEST_F(FreedMemoryTest, ALoginCompareLeavesNoPasswordBehind) {
  // The typed text, as the prompt keeps it (the prompt wipes it itself).
  char typed[ENTERED_PASSWORD_SIZE] = {};
  std::strcpy(typed, kPassword);
  FreedWatch_Plant({kPassword});
  EXPECT_TRUE(Account_CheckPassword(typed, 1));
  EXPECT_FALSE(Account_CheckPassword("Correct-Horse-Battery-Staple-4", 1));
  EXPECT_EQ(LoginDelay_TryPassword(1, typed).outcome, LOGIN_TRY_RIGHT);
  // The stored password, as a remembered-password prompt fills it in: the
  // caller wipes the copy it was handed.
  std::string remembered = Account_GetPassword(1);
  EXPECT_EQ(remembered, kPassword);
  Secret_WipeString(&remembered);
  ExpectNothingLeft();
  Secret_Wipe(typed, sizeof typed);
}

TEST_F(FreedMemoryTest, ASaveAndALoadOfARecordsPasswordLeaveNoneBehind) {
  ASSERT_TRUE(Section_CreateTables(1));
  ASSERT_TRUE(Account_OpenFile('V', 1));
  const PageLayout *layout = Page_Layout('V');
  ASSERT_NE(layout, nullptr);
  const PageBinding *password = nullptr;
  for (int i = 0; i < layout->count; ++i) {
    if (layout->bindings[i].scrambled) password = &layout->bindings[i];
  }
  ASSERT_NE(password, nullptr);
  DATA4 *table = Section_State('V')->table;
  FIELD4 *field = d4field(table, password->field);
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(d4appendBlank(table), 0);

  // The control's text, as the page reads it (the page wipes its own).
  std::string control = kPassword;
  FreedWatch_Plant({kPassword});
  std::string toStore;
  ASSERT_EQ(Page_DecideSave(*password, "", control, 1, &toStore),
            PAGE_SAVE_ASSIGN);
  f4assign(field, toStore.c_str());
  ASSERT_EQ(d4flush(table), 0);
  std::string shown = Page_ShownText(*password, f4str(field), 1);
  EXPECT_EQ(shown, kPassword);
  // A second save of the same text keeps the field.
  EXPECT_EQ(Page_DecideSave(*password, shown, control, 1, &toStore),
            PAGE_SAVE_KEEP);
  Secret_WipeString(&shown);
  Section_CloseTable('V');
  ExpectNothingLeft();
  Secret_WipeString(&control);
}

TEST_F(FreedMemoryTest, AScrambleAndUnscrambleLeaveNoneBehind) {
  FreedWatch_Plant({kPassword});
  std::string stored = Text_Scramble(kPassword, 1);
  std::string plain = Text_Unscramble(stored.c_str(), 1);
  // The buffer holds the password until it is wiped.
  EXPECT_TRUE(FreedWatch_Holds(unscrambled_, SCRAMBLE_BUFFER_SIZE, kPassword));
  Text_WipeResults();
  EXPECT_EQ(plain, kPassword);
  Secret_WipeString(&plain);
  ExpectNothingLeft();
}

}  // namespace
