// The change board of the in-memory file layer: this process's files are
// all there is, so the board is an array of this process.
#include "storage/change_board.h"

namespace {
const uint32_t kSlots = 64;
uint64_t g_board[kSlots];
}  // namespace

int ChangeBoard_Slot(const std::string &path, const std::string &identity) {
  (void)path;
  if (identity.empty()) return -1;
  return static_cast<int>(ChangeBoard_Hash(identity, kSlots));
}

bool ChangeBoard_Read(int slot, uint64_t *count) {
  if (slot < 0) return false;
  *count = g_board[slot];
  return true;
}

void ChangeBoard_Tick(int slot) {
  if (slot >= 0) ++g_board[slot];
}
