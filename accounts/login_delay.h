// The delay that slows the guessing of an account's password, asked by
// every prompt that takes one (login, unlock, delete account).
//
// Three wrong passwords in a row are free; after them each further try
// waits 1, 2, 4, ... seconds, at most 30, after the last wrong one before a
// prompt takes it. A right password ends the delay. The count and the time
// of the last try are kept per account in Quorvane.ini ("FailedLogins" and
// "LastLoginTry", milliseconds since 1970, in the account's section), so a
// restart does not end them.
//
// Invariants:
//  - A try is counted in the file before the password is compared, so a
//    program stopped during the compare has counted it already.
//  - A try whose count cannot be written to Quorvane.ini (a read-only file
//    or folder, a full disk) is counted in this run's memory: the delays go
//    on growing as long as the program runs, and the prompt says that the
//    count ends with it. (Making the file read-only needs the rights that
//    read Accounts.dbf, which hold every password in a form anyone can
//    undo; a person reading secrets off a write-protected copy is not made
//    to wait at every start.)
//  - The clock is read through one hook, which tests set.
#ifndef QUORVANE_ACCOUNTS_LOGIN_DELAY_H
#define QUORVANE_ACCOUNTS_LOGIN_DELAY_H

#include "base/app_state.h"

#include <string>

enum {
  LOGIN_FREE_TRIES = 3,         // wrong passwords before the first delay
  LOGIN_DELAY_MAX_SECONDS = 30  // the longest delay
};

#define LOGIN_KEY_FAILURES "FailedLogins"
#define LOGIN_KEY_LAST_TRY "LastLoginTry"

enum LoginTryOutcome {
  LOGIN_TRY_RIGHT,  // the password is right; the delay has ended
  LOGIN_TRY_WRONG,  // the password is wrong (and counted)
  LOGIN_TRY_WAIT,   // not taken: waitSeconds must pass first
  // counted, but not compared: the account's record in Accounts.dbf could
  // not be read (Account_CheckLogin)
  LOGIN_TRY_UNREADABLE
};

struct LoginTry {
  LoginTryOutcome outcome = LOGIN_TRY_WAIT;
  // LOGIN_TRY_WAIT: the seconds still to wait (at least 1). LOGIN_TRY_WRONG:
  // the delay before the next try (0 while tries are free).
  int waitSeconds = 0;
  // The count could not be kept in Quorvane.ini: it lasts only until the
  // program ends.
  bool unrecorded = false;
};

// The delay after this many wrong passwords in a row, in seconds: 0 for the
// free tries, then 1, 2, 4, ... up to LOGIN_DELAY_MAX_SECONDS.
int LoginDelay_SecondsAfter(int failures);

// The seconds a prompt for id must still wait before it takes a try (0: it
// may take one now). Changes nothing.
int LoginDelay_SecondsLeft(AccountId id);

// The prompt's one call when the user gives a password: the delay is
// checked, the try counted, the password compared with the stored one
// (Account_CheckLogin) and, when right, the count cleared.
LoginTry LoginDelay_TryPassword(AccountId id, const char *typed);

// What a prompt says of a try whose account record could not be read
// (LOGIN_TRY_UNREADABLE): "The record of NAME in Accounts.dbf could not be
// read." ("of account N" when no readable record names it).
std::string LoginDelay_UnreadText(AccountId id);
// The same sentence for the account the person knows as name.
std::string LoginDelay_UnreadNameText(const std::string &name);

// "Wait N seconds before trying again." ("1 second" for one); when the
// count could not be kept, a second sentence says that it ends with the
// program.
std::string LoginDelay_Text(const LoginTry &attempt);

// Forgets what this run remembers of the tries (tests: a restart).
void LoginDelay_ForgetRun();

// The clock in milliseconds since 1970; tests set one (null: the system's).
using LoginClock = long long (*)();
void LoginDelay_SetClockForTest(LoginClock clock);

#endif
