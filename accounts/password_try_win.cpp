// The password prompts' check and their wait line.
#include "accounts/password_try_win.h"

#include <string>

namespace {

// The account the open prompt asks for (one prompt is open at a time),
// for its countdown.
AccountId g_promptAccount = ACCOUNT_NONE;

// The line's text for a wait of seconds (the first sentence only: the
// message says the rest).
std::string Prompt_WaitText(int seconds) {
  if (seconds <= 0) return std::string();
  LoginTry wait;
  wait.waitSeconds = seconds;
  return LoginDelay_Text(wait);
}

void CALLBACK Prompt_WaitTick(HWND prompt, UINT, UINT_PTR timer, DWORD) {
  Prompt_UpdateWait(prompt, static_cast<int>(timer));
}

// The line shows seconds; the countdown runs while there are any. The
// timer's id is the line's control id.
void Prompt_SetWait(HWND prompt, int waitLine, int seconds) {
  SetDlgItemTextA(prompt, waitLine, Prompt_WaitText(seconds).c_str());
  if (seconds > 0)
    SetTimer(prompt, static_cast<UINT_PTR>(waitLine), 1000, Prompt_WaitTick);
  else
    KillTimer(prompt, static_cast<UINT_PTR>(waitLine));
}

}  // namespace

LoginTryOutcome Prompt_TryPassword(HWND prompt, int waitLine, AccountId id,
                                   const char *typed) {
  const LoginTry attempt = LoginDelay_TryPassword(id, typed);
  if (attempt.outcome != LOGIN_TRY_WAIT) return attempt.outcome;
  g_promptAccount = id;
  Prompt_SetWait(prompt, waitLine, attempt.waitSeconds);
  MessageBoxA(prompt, LoginDelay_Text(attempt).c_str(), "Password",
              MB_OK | MB_ICONWARNING);
  return LOGIN_TRY_WAIT;
}

void Prompt_ShowWait(HWND prompt, int waitLine, AccountId id) {
  g_promptAccount = id;
  Prompt_SetWait(prompt, waitLine, LoginDelay_SecondsLeft(id));
}

void Prompt_UpdateWait(HWND prompt, int waitLine) {
  Prompt_SetWait(prompt, waitLine, LoginDelay_SecondsLeft(g_promptAccount));
}
