// The program's life as named states, readable by every layer: whether it
// is starting, has an account open or locked, has none, or is ending. The
// session (accounts/session_win.h) moves it from state to state and
// states the rules of each move at the top of its file. The one move made
// below it is a fatal error's (App_FatalError, App_BeginShutdown).
#ifndef QUORVANE_BASE_SESSION_STATE_H
#define QUORVANE_BASE_SESSION_STATE_H

enum SessionState {
  SESSION_STARTING,       // until start-up has chosen an account
  SESSION_NO_ACCOUNT,     // no account is open
  SESSION_ACCOUNT_OPEN,   // an account is open, one of its sections shown
  SESSION_LOCKED,         // the open account is locked
  SESSION_SHUTTING_DOWN,  // a fatal error has begun the shut-down
  SESSION_CLOSED          // the shut-down has run
};

SessionState Session_State();
// Whether the shut-down has begun (Shutting down or Closed): the operation
// that met it, and every one above it up to the message loop, does nothing
// more. Each checks after a call that can end this way.
bool Session_Ending();
// Moves to state. Once the shut-down has begun only Closed follows, and
// Starting (a new run: the in-process tests start one per test).
void Session_Enter(SessionState state);

#endif
