// The program's state.
#include "base/session_state.h"

namespace {
SessionState g_state = SESSION_STARTING;
}  // namespace

SessionState Session_State() { return g_state; }

bool Session_Ending() {
  return g_state == SESSION_SHUTTING_DOWN || g_state == SESSION_CLOSED;
}

void Session_Enter(SessionState state) {
  if (Session_Ending() && state != SESSION_CLOSED && state != SESSION_STARTING)
    return;
  g_state = state;
}
