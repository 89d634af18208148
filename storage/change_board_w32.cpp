// The change board on Windows: a named section of the paging file in this
// logon session's namespace, which its processes share while one of them
// has it open. Counts are 32-bit here (the interlocked operations of the
// 32-bit system); a reader would have to miss four billion ticks of one
// slot to be misled.
#include "storage/change_board.h"

#include <windows.h>

namespace {
const uint32_t kSlots = 4096;
const DWORD kBoardBytes = kSlots * sizeof(LONG);

// The board, mapped at the first call and kept to the end of the process;
// null when it cannot be had.
volatile LONG *Board() {
  static volatile LONG *board = [] {
    HANDLE section =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                           kBoardBytes, "Local\\QuorvaneChangeBoard");
    if (section == nullptr) return static_cast<volatile LONG *>(nullptr);
    void *view = MapViewOfFile(section, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0,
                               kBoardBytes);
    if (view == nullptr) {
      CloseHandle(section);
      return static_cast<volatile LONG *>(nullptr);
    }
    return static_cast<volatile LONG *>(view);
  }();
  return board;
}

// Whether the file at path is on a disk of this machine (fixed, removable
// or a RAM disk), not on a network drive another machine may write.
bool OnLocalDisk(const std::string &path) {
  char root[MAX_PATH + 1];
  if (GetVolumePathNameA(path.c_str(), root, sizeof root) == 0) return false;
  UINT type = GetDriveTypeA(root);
  return type == DRIVE_FIXED || type == DRIVE_REMOVABLE ||
         type == DRIVE_RAMDISK;
}
}  // namespace

int ChangeBoard_Slot(const std::string &path, const std::string &identity) {
  if (identity.empty() || Board() == nullptr || !OnLocalDisk(path)) return -1;
  return static_cast<int>(ChangeBoard_Hash(identity, kSlots));
}

bool ChangeBoard_Read(int slot, uint64_t *count) {
  if (slot < 0 || Board() == nullptr) return false;
  *count =
      static_cast<uint32_t>(InterlockedCompareExchange(&Board()[slot], 0, 0));
  return true;
}

void ChangeBoard_Tick(int slot) {
  if (slot < 0 || Board() == nullptr) return;
  InterlockedIncrement(&Board()[slot]);
}
