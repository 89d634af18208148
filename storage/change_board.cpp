// The change board's part shared by its platform versions.
#include "storage/change_board.h"

uint32_t ChangeBoard_Hash(const std::string &identity, uint32_t slots) {
  // FNV-1a over the identity's bytes.
  uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char c : identity) {
    h ^= c;
    h *= 0x100000001B3ull;
  }
  return static_cast<uint32_t>((h ^ (h >> 32)) % slots);
}
