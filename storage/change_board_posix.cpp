// The change board on POSIX systems: a shared memory object named for the
// user, made readable and writable by that user only. One that another
// user made, or that anyone else may write, is not used.
#include "storage/change_board.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/vfs.h>
#endif

#include <atomic>

namespace {
const uint32_t kSlots = 4096;
const size_t kBoardBytes = kSlots * sizeof(uint64_t);

// The board, mapped at the first call; null when it cannot be had.
std::atomic<uint64_t> *Board() {
  static std::atomic<uint64_t> *board = [] {
    std::string name = "/quorvane-board-" + std::to_string(::geteuid());
    int fd = ::shm_open(name.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0) return static_cast<std::atomic<uint64_t> *>(nullptr);
    struct stat st;
    void *map = MAP_FAILED;
    if (::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() &&
        (st.st_mode & 077) == 0 &&
        (static_cast<uint64_t>(st.st_size) >= kBoardBytes ||
         ::ftruncate(fd, static_cast<off_t>(kBoardBytes)) == 0)) {
      map = ::mmap(nullptr, kBoardBytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd,
                   0);
    }
    ::close(fd);
    return map == MAP_FAILED ? nullptr
                             : static_cast<std::atomic<uint64_t> *>(map);
  }();
  return board;
}

// Whether the file at path is on a disk of this machine only: the kinds of
// file system known to be local (any other may be shared over a network).
bool OnLocalDisk(const std::string &path) {
#if defined(__linux__)
  struct statfs fs;
  if (::statfs(path.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53:      // ext2, ext3, ext4
    case 0x58465342:  // xfs
    case 0x9123683E:  // btrfs
    case 0x01021994:  // tmpfs
    case 0x794C7630:  // overlayfs
    case 0xF2F52010:  // f2fs
    case 0x4D44:      // FAT
      return true;
    default:
      return false;
  }
#else
  (void)path;
  return false;
#endif
}
}  // namespace

int ChangeBoard_Slot(const std::string &path, const std::string &identity) {
  if (identity.empty() || Board() == nullptr || !OnLocalDisk(path)) return -1;
  return static_cast<int>(ChangeBoard_Hash(identity, kSlots));
}

bool ChangeBoard_Read(int slot, uint64_t *count) {
  if (slot < 0 || Board() == nullptr) return false;
  *count = Board()[slot].load(std::memory_order_seq_cst);
  return true;
}

void ChangeBoard_Tick(int slot) {
  if (slot < 0 || Board() == nullptr) return;
  Board()[slot].fetch_add(1, std::memory_order_seq_cst);
}
