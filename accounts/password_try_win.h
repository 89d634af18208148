// The check every password prompt makes of what was typed (the login at
// start-up and through "Open User Account", the unlock, the deletion of an
// account), and the prompt's line that tells how long the login delay
// still lasts (accounts/login_delay.h has the delay's rules).
#ifndef QUORVANE_ACCOUNTS_PASSWORD_TRY_WIN_H
#define QUORVANE_ACCOUNTS_PASSWORD_TRY_WIN_H

#include "accounts/login_delay.h"
#include "base/app_state.h"

#include <windows.h>

// Tries typed as the password of account id (LoginDelay_TryPassword: the
// delay checked, the try counted, the password compared with its stored
// form). A try the delay does not take is told, "Wait N seconds before
// trying again." in a message owned by prompt and on its line waitLine,
// and the prompt stays open (LOGIN_TRY_WAIT); otherwise LOGIN_TRY_RIGHT or
// LOGIN_TRY_WRONG, and the prompt ends. The caller wipes typed.
LoginTryOutcome Prompt_TryPassword(HWND prompt, int waitLine, AccountId id,
                                   const char *typed);

// When prompt opens for account id: its line waitLine tells the wait that
// is left, counting down each second, and is empty once none is.
void Prompt_ShowWait(HWND prompt, int waitLine, AccountId id);

// Sets the line from the wait left now (the countdown's tick; tests call
// it with the clock they set).
void Prompt_UpdateWait(HWND prompt, int waitLine);

#endif
