// The login delay: its growth and its end, kept across a restart in
// Quorvane.ini, and kept for the run when Quorvane.ini cannot be written.
// The clock is the test's own; nothing here sleeps.
#include "accounts/keeper_settings.h"
#include "accounts/login_delay.h"
#include "accounts/registry.h"
#include "base/ini_file.h"
#include "tests/core/registry_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

long long g_now = 0;
long long TestClock() { return g_now; }

class LoginDelayTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    g_now = 1700000000000LL;
    LoginDelay_SetClockForTest(TestClock);
    LoginDelay_ForgetRun();
    ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_CREATED);
    ASSERT_EQ(Master_NextId(), 1);
    ASSERT_TRUE(Accounts_AddRecord("alice", "right", 1));
    ASSERT_EQ(Master_NextId(), 2);
    ASSERT_TRUE(Accounts_AddRecord("bob", "other", 2));
  }
  void TearDown() override {
    WriteProtect(Ini(), false);
    LoginDelay_SetClockForTest(nullptr);
    LoginDelay_ForgetRun();
    ProgramDirTest::TearDown();
  }
  std::string Ini() const { return dir.file(KEEPER_SETTINGS_FILE); }
  std::string Stored(AccountId id, const char *key) const {
    return Ini_ReadValue(Ini(), Settings_SectionName(id), key);
  }
  // A try after ms milliseconds more.
  LoginTry After(long long ms, const char *typed, AccountId id = 1) {
    g_now += ms;
    return LoginDelay_TryPassword(id, typed);
  }
};

TEST(LoginDelaySeconds, DoubleAfterTheFreeTriesUpToThirty) {
  const struct {
    int failures;
    int seconds;
  } kCases[] = {{-1, 0}, {0, 0},   {1, 0},        {2, 0},       {3, 1},
                {4, 2},  {5, 4},   {6, 8},        {7, 16},      {8, 30},
                {9, 30}, {40, 30}, {1000000, 30}, {INT_MAX, 30}};
  for (const auto &c : kCases) {
    EXPECT_EQ(LoginDelay_SecondsAfter(c.failures), c.seconds) << c.failures;
  }
}

TEST_F(LoginDelayTest, GrowsAfterThreeWrongTriesAndEndsWithTheRightOne) {
  for (int i = 0; i < 2; ++i) {
    const LoginTry wrong = After(0, "guess");
    EXPECT_EQ(wrong.outcome, LOGIN_TRY_WRONG);
    EXPECT_EQ(wrong.waitSeconds, 0);
  }
  EXPECT_EQ(LoginDelay_SecondsLeft(1), 0);
  EXPECT_EQ(After(0, "guess").waitSeconds, 1);  // the third
  EXPECT_EQ(LoginDelay_SecondsLeft(1), 1);

  // While the delay runs, no try is taken, not even the right password.
  const LoginTry early = After(999, "right");
  EXPECT_EQ(early.outcome, LOGIN_TRY_WAIT);
  EXPECT_EQ(early.waitSeconds, 1);
  EXPECT_EQ(LoginDelay_Text(early), "Wait 1 second before trying again.");

  // Each wrong try doubles the wait, counted from that try.
  const struct {
    long long waited;
    int next;
  } kSteps[] = {{1, 2},     {2000, 4},   {4000, 8},
                {8000, 16}, {16000, 30}, {30000, 30}};
  for (const auto &step : kSteps) {
    const LoginTry wrong = After(step.waited, "guess");
    ASSERT_EQ(wrong.outcome, LOGIN_TRY_WRONG) << step.next;
    EXPECT_EQ(wrong.waitSeconds, step.next);
    const LoginTry waiting = After(step.next * 1000LL - 1001, "guess");
    EXPECT_EQ(waiting.outcome, LOGIN_TRY_WAIT);
    EXPECT_EQ(waiting.waitSeconds, 2) << step.next;  // 1.001 s, rounded up
    g_now += 1000;
  }
  EXPECT_EQ(LoginDelay_Text(After(0, "guess")),
            "Wait 1 second before trying again.");
  // Back at the moment of the last try: the whole delay is left.
  const LoginTry waiting = After(-29999, "guess");
  EXPECT_EQ(waiting.outcome, LOGIN_TRY_WAIT);
  EXPECT_EQ(LoginDelay_Text(waiting), "Wait 30 seconds before trying again.");

  const LoginTry right = After(30000, "right");
  EXPECT_EQ(right.outcome, LOGIN_TRY_RIGHT);
  EXPECT_EQ(LoginDelay_SecondsLeft(1), 0);
  EXPECT_EQ(Stored(1, LOGIN_KEY_FAILURES), "");
  EXPECT_EQ(Stored(1, LOGIN_KEY_LAST_TRY), "");
  // The count starts again: three free tries.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(After(0, "guess").waitSeconds, 0);
}

TEST_F(LoginDelayTest, TheCountOutlivesARestartAndIsPerAccount) {
  for (int i = 0; i < 4; ++i) After(10000, "guess");
  EXPECT_EQ(Stored(1, LOGIN_KEY_FAILURES), "4");
  EXPECT_EQ(Stored(1, LOGIN_KEY_LAST_TRY), std::to_string(g_now));
  EXPECT_EQ(LoginDelay_SecondsLeft(2), 0);
  EXPECT_EQ(LoginDelay_TryPassword(2, "other").outcome, LOGIN_TRY_RIGHT);

  Restart();
  LoginDelay_ForgetRun();
  ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_OPENED);
  g_now += 500;
  EXPECT_EQ(LoginDelay_SecondsLeft(1), 2);
  EXPECT_EQ(After(0, "right").outcome, LOGIN_TRY_WAIT);
  EXPECT_EQ(After(1500, "guess").waitSeconds, 4);
  EXPECT_EQ(Stored(1, LOGIN_KEY_FAILURES), "5");
}

TEST_F(LoginDelayTest, AClockSetBackDoesNotLockTheAccountOut) {
  for (int i = 0; i < 4; ++i) After(1000, "guess");
  g_now -= 3600 * 1000LL;  // an hour back
  const LoginTry waiting = After(0, "right");
  EXPECT_EQ(waiting.outcome, LOGIN_TRY_WAIT);
  EXPECT_EQ(waiting.waitSeconds, 2);
  EXPECT_EQ(After(2000, "right").outcome, LOGIN_TRY_RIGHT);
}

TEST_F(LoginDelayTest, DamagedStoredValuesReadAsNone) {
  const struct {
    const char *failures;
    const char *lastTry;
    int left;
  } kCases[] = {
      {"abc", "1700000000000", 0},
      {"-5", "1700000000000", 0},
      {"4", "soon", 0},  // a wait counted from 1970 is long over
      {"99999999999999999999", "1700000000000", 0},
      {" 4 ", "1700000000000", 2},  // blanks around a value are the file's
      {"5000000", "1700000000000", 30},
  };
  for (const auto &c : kCases) {
    const std::string section = Settings_SectionName(1);
    ASSERT_TRUE(Ini_WriteValue(Ini(), section, LOGIN_KEY_FAILURES, c.failures));
    ASSERT_TRUE(Ini_WriteValue(Ini(), section, LOGIN_KEY_LAST_TRY, c.lastTry));
    LoginDelay_ForgetRun();
    EXPECT_EQ(LoginDelay_SecondsLeft(1), c.left) << c.failures << c.lastTry;
  }
}

// A Quorvane.ini that cannot be written cannot keep the count: this run
// keeps it, with the same delays, and a right password is taken at once.
TEST_F(LoginDelayTest, AWriteProtectedIniKeepsTheCountForTheRun) {
  ASSERT_TRUE(
      Ini_WriteValue(Ini(), Settings_SectionName(1), KEEPER_KEY_IDLE, "5"));
  if (!WriteProtect(Ini(), true)) {
    GTEST_SKIP() << "files cannot be write-protected for this user here";
  }
  const std::string before = ReadFileBytes(Ini());
  // The right password at the first try: no wait.
  LoginTry attempt = After(0, "right");
  EXPECT_EQ(attempt.outcome, LOGIN_TRY_RIGHT);
  // Three free wrong tries, then the delays grow as they would.
  for (int i = 0; i < LOGIN_FREE_TRIES; ++i) {
    attempt = After(10, "guess");
    EXPECT_EQ(attempt.outcome, LOGIN_TRY_WRONG);
    EXPECT_TRUE(attempt.unrecorded);
  }
  EXPECT_EQ(attempt.waitSeconds, 1);
  attempt = After(10, "right");
  EXPECT_EQ(attempt.outcome, LOGIN_TRY_WAIT);
  EXPECT_EQ(LoginDelay_Text(attempt),
            "Wait 1 second before trying again. Quorvane.ini cannot be "
            "written, so the count of wrong passwords lasts only until "
            "Quorvane closes.");
  attempt = After(1000, "guess");
  EXPECT_EQ(attempt.outcome, LOGIN_TRY_WRONG);
  EXPECT_EQ(attempt.waitSeconds, 2);
  EXPECT_EQ(After(1000, "right").outcome, LOGIN_TRY_WAIT);
  EXPECT_EQ(After(1000, "right").outcome, LOGIN_TRY_RIGHT);
  EXPECT_EQ(LoginDelay_SecondsLeft(1), 0);
  EXPECT_EQ(ReadFileBytes(Ini()), before);

  // Once the file can be written again, the count is kept there as before.
  ASSERT_FALSE(WriteProtect(Ini(), false));
  LoginDelay_ForgetRun();
  attempt = After(0, "guess");
  EXPECT_EQ(attempt.outcome, LOGIN_TRY_WRONG);
  EXPECT_FALSE(attempt.unrecorded);
  EXPECT_EQ(Stored(1, LOGIN_KEY_FAILURES), "1");
}

TEST_F(LoginDelayTest, AnIdThatNamesNoAccountCountsNothing) {
  for (const AccountId id : {0, -1, 10000}) {
    const LoginTry attempt = LoginDelay_TryPassword(id, "right");
    EXPECT_EQ(attempt.outcome, LOGIN_TRY_WRONG);
    EXPECT_EQ(LoginDelay_SecondsLeft(id), 0);
  }
  std::string ini = ReadFileBytes(Ini());
  EXPECT_EQ(ini.find("Account0"), std::string::npos);
}

}  // namespace
