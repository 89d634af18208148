// The engine context: initialisation, the list of open tables, closing them
// all and releasing the context.
#include "storage/engine_internal.h"

#include <algorithm>

namespace {
// How many closed table shells a context keeps before freeing the oldest.
const size_t kClosedShells = 256;

void FreeShell(DATA4 *data) { delete data; }
}  // namespace

bool Code_IsLive(const CODE4 *code) {
  return code != nullptr && code->state != nullptr;
}

void Code_SetError(CODE4 *code, int error) {
  if (code != nullptr) code->errorCode = error;
}

// The context must already be live, because state is dereferenced here without a check.
void Code_RegisterTable(CODE4 *code, DATA4 *data) {
  code->state->tables.push_back(data);
}

void Code_ForgetTable(CODE4 *code, DATA4 *data) {
  if (!Code_IsLive(code)) return;
  std::vector<DATA4 *> &open = code->state->tables;
  open.erase(std::remove(open.begin(), open.end(), data), open.end());
  std::vector<DATA4 *> &closed = code->state->closed;
  closed.push_back(data);
  // Shells are appended at the back, so the front is the oldest: the 257th close frees the first
  // shell, and handles to it then dangle.
  if (closed.size() > kClosedShells) {
    FreeShell(closed.front());
    closed.erase(closed.begin());
  }
}

int code4initLow(CODE4 *code, int version) {
  if (code == nullptr) return e4param;
  if (version != ENGINE_VERSION) {
    // A null state makes Code_IsLive false, so code4closeAll and code4initUndo return e4param.
    code->state = nullptr;
    code->errorCode = e4param;
    return e4param;
  }
  code->errOpen = 1;
  code->safety = 1;
  code->autoOpen = 1;
  code->errorCode = 0;
  code->state = new CODE4State;
  return r4success;
}

int code4closeAll(CODE4 *code) {
  if (!Code_IsLive(code)) return e4param;
  int result = r4success;
  // Nothing here shortens the list, so the loop ends only if d4close takes its table off, even on
  // failure. The last negative code is returned.
  while (!code->state->tables.empty()) {
    int rc = d4close(code->state->tables.back());
    if (rc < 0) result = rc;
  }
  return result;
}

int code4initUndo(CODE4 *code) {
  if (!Code_IsLive(code)) return e4param;
  // Tables go first, since Code_ForgetTable moves their shells into closed, which is freed next.
  int result = code4closeAll(code);
  for (DATA4 *shell : code->state->closed) FreeShell(shell);
  delete code->state;
  code->state = nullptr;
  return result;
}
