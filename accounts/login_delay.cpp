// The login delay: the count of wrong passwords and the time of the last
// try per account, in Quorvane.ini and in this run's memory.
#include "accounts/login_delay.h"

#include "accounts/keeper_settings.h"
#include "accounts/registry.h"
#include "base/app_paths.h"
#include "base/ini_file.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

namespace {

// Far above any count that matters, so that a damaged file cannot make the
// count overflow.
const int kMostFailures = 1000000;

// What this run remembers of an account's tries: the count and the last
// try (as the file would hold them), and whether a count could not be
// written to the file.
struct RunTries {
  int failures = 0;
  long long lastTry = 0;
  bool unrecorded = false;
};

std::map<AccountId, RunTries> g_run;
LoginClock g_clock = nullptr;

long long Now() {
  if (g_clock != nullptr) return g_clock();
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// A stored whole number from 0 to most; anything else (nothing, a sign,
// other characters, too many digits) reads as 0.
long long ParseCount(const std::string &text, long long most) {
  if (text.empty() || text.size() > 18) return 0;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return 0;
    value = value * 10 + (c - '0');
  }
  return std::min(value, most);
}

struct StoredTries {
  int failures = 0;
  long long lastTry = 0;
};

bool SettingsPath(std::string *path) {
  return App_FilePath(KEEPER_SETTINGS_FILE, path);
}

StoredTries ReadStored(AccountId id) {
  StoredTries stored;
  std::string path;
  if (!SettingsPath(&path)) return stored;
  const std::string section = Settings_SectionName(id);
  stored.failures = static_cast<int>(ParseCount(
      Ini_ReadValue(path, section, LOGIN_KEY_FAILURES), kMostFailures));
  stored.lastTry = ParseCount(Ini_ReadValue(path, section, LOGIN_KEY_LAST_TRY),
                              999999999999999999LL);
  return stored;
}

bool WriteStored(AccountId id, int failures, long long lastTry) {
  std::string path;
  if (!SettingsPath(&path)) return false;
  const std::string section = Settings_SectionName(id);
  const std::string count = std::to_string(failures);
  const std::string time = std::to_string(lastTry);
  const bool counted =
      Ini_WriteValue(path, section, LOGIN_KEY_FAILURES, count.c_str());
  return Ini_WriteValue(path, section, LOGIN_KEY_LAST_TRY, time.c_str()) &&
         counted;
}

void ClearStored(AccountId id) {
  std::string path;
  if (!SettingsPath(&path)) return;
  const std::string section = Settings_SectionName(id);
  Ini_WriteValue(path, section, LOGIN_KEY_FAILURES, nullptr);
  Ini_WriteValue(path, section, LOGIN_KEY_LAST_TRY, nullptr);
}

// The milliseconds left of the delay after failures, the last try at
// lastTry (never after now).
long long DelayLeft(int failures, long long lastTry, long long now) {
  const long long delay = LoginDelay_SecondsAfter(failures) * 1000LL;
  const long long elapsed = now - lastTry;
  return elapsed >= delay ? 0 : delay - elapsed;
}

// What a prompt for id must still wait, in milliseconds; *failures and
// *lastTry receive the account's count and last try as they stand; a last
// try after now (a clock set back) is taken as now, and *future says so.
long long MsLeft(AccountId id, long long now, int *failures, long long *lastTry,
                 bool *future) {
  const StoredTries stored = ReadStored(id);
  const RunTries &run = g_run[id];
  *failures = std::max(stored.failures, run.failures);
  *lastTry = std::max(stored.lastTry, run.lastTry);
  *future = *lastTry > now;
  if (*future) {
    // Measured from the time this run took for it, once it has taken one.
    *lastTry = run.lastTry > 0 && run.lastTry <= now ? run.lastTry : now;
  }
  return DelayLeft(*failures, *lastTry, now);
}

int Seconds(long long ms) { return static_cast<int>((ms + 999) / 1000); }

}  // namespace

int LoginDelay_SecondsAfter(int failures) {
  if (failures < LOGIN_FREE_TRIES) return 0;
  const int doublings = failures - LOGIN_FREE_TRIES;
  // 2 to the 5th is past the longest delay already.
  if (doublings >= 5) return LOGIN_DELAY_MAX_SECONDS;
  return std::min(1 << doublings, static_cast<int>(LOGIN_DELAY_MAX_SECONDS));
}

int LoginDelay_SecondsLeft(AccountId id) {
  if (!Account_IdValid(id)) return 0;
  int failures = 0;
  long long lastTry = 0;
  bool future = false;
  return Seconds(MsLeft(id, Now(), &failures, &lastTry, &future));
}

LoginTry LoginDelay_TryPassword(AccountId id, const char *typed) {
  LoginTry attempt;
  if (!Account_IdValid(id)) {
    // No account has the id: nothing to guess, nothing to count.
    attempt.outcome = LOGIN_TRY_WRONG;
    return attempt;
  }
  const long long now = Now();
  int failures = 0;
  long long lastTry = 0;
  bool future = false;
  const long long left = MsLeft(id, now, &failures, &lastTry, &future);
  RunTries &run = g_run[id];
  attempt.unrecorded = run.unrecorded;
  if (left > 0) {
    if (future) {
      // The clock was set back past the last try: the wait runs from now,
      // and not until the clock is back where it was.
      run.lastTry = now;
      WriteStored(id, failures, now);
    }
    attempt.waitSeconds = Seconds(left);
    return attempt;
  }
  const int counted = std::min(failures + 1, kMostFailures);
  if (!WriteStored(id, counted, now)) {
    // Counted in this run's memory only.
    run.unrecorded = true;
    attempt.unrecorded = true;
  }
  run.failures = counted;
  run.lastTry = now;
  const AccountLogin login = Account_CheckLogin(typed, id);
  if (login == ACCOUNT_LOGIN_UNREADABLE) {
    attempt.outcome = LOGIN_TRY_UNREADABLE;
    attempt.waitSeconds = LoginDelay_SecondsAfter(counted);
    return attempt;
  }
  if (login == ACCOUNT_LOGIN_MATCH) {
    ClearStored(id);
    run.failures = 0;
    run.lastTry = 0;
    attempt.outcome = LOGIN_TRY_RIGHT;
    attempt.waitSeconds = 0;
    return attempt;
  }
  attempt.outcome = LOGIN_TRY_WRONG;
  attempt.waitSeconds = LoginDelay_SecondsAfter(counted);
  return attempt;
}

std::string LoginDelay_Text(const LoginTry &attempt) {
  const int seconds = std::max(attempt.waitSeconds, 1);
  std::string text = "Wait " + std::to_string(seconds) +
                     (seconds == 1 ? " second" : " seconds") +
                     " before trying again.";
  if (attempt.unrecorded) {
    text +=
        " Quorvane.ini cannot be written, so the count of wrong passwords "
        "lasts only until Quorvane closes.";
  }
  return text;
}

std::string LoginDelay_UnreadText(AccountId id) {
  const std::string name = Account_GetName(id);
  return LoginDelay_UnreadNameText(
      name.empty() ? "account " + std::to_string(id) : name);
}

std::string LoginDelay_UnreadNameText(const std::string &name) {
  return "The record of " + name + " in Accounts.dbf could not be read.";
}

void LoginDelay_ForgetRun() { g_run.clear(); }

void LoginDelay_SetClockForTest(LoginClock clock) { g_clock = clock; }
