// The power-cut file system model (see powercut_model.h).
#include "tests/core/powercut_model.h"

#include "storage/osfile.h"
#include "tests/core/test_support.h"

#include <filesystem>

namespace {
// A torn write is split at file offsets that are multiples of this, not at steps counted from the
// start of the write.
const uint64_t kSector = 512;
const size_t kReserve = 64 * 1024;

// Overwrites bytes in place and leaves those after them alone. The resize has to come first, since
// replace throws when the offset is past the end. A gap becomes zeros: 2 bytes at offset 10 of a
// 4-byte file give 12 bytes, with 4 to 9 zero.
void Put(std::string *file, uint64_t offset, const std::string &bytes) {
  if (file->size() < offset + bytes.size()) {
    file->resize(static_cast<size_t>(offset + bytes.size()), '\0');
  }
  file->replace(static_cast<size_t>(offset), bytes.size(), bytes);
}
}  // namespace

// Live and durable names hold the same index into inodes_. Inodes are appended and never erased,
// so an index stays valid after its name is gone.
void FsModel::Seed(const std::map<std::string, std::string> &files) {
  for (const auto &f : files) {
    inodes_.emplace_back();
    inodes_.back().durable = f.second;
    const int inode = static_cast<int>(inodes_.size() - 1);
    live_[f.first] = inode;
    durable_[f.first] = inode;
  }
}

void FsModel::Apply(const FsChange &c) {
  // Forgotten at every change, so a write can tear only if the cut follows it directly. It also
  // keeps the index from outliving a pending list that a sync clears.
  lastWrite_ = Where();
  if (c.operation == "restore") {
    for (const auto &f : c.files) {
      auto at = live_.find(f.first);
      if (at != live_.end()) {
        Inode &node = inodes_[static_cast<size_t>(at->second)];
        node.durable = f.second;
        // Changes queued before the restore must go, or a later cut could replay them over the
        // restored contents.
        node.pending.clear();
        durable_[f.first] = at->second;
        continue;
      }
      inodes_.emplace_back();
      inodes_.back().durable = f.second;
      const int inode = static_cast<int>(inodes_.size() - 1);
      live_[f.first] = inode;
      durable_[f.first] = inode;
    }
    return;
  }
  auto found = live_.find(c.name);
  int inode = found == live_.end() ? -1 : found->second;
  if (c.operation == "create") {
    if (inode >= 0) {
      // Creating an existing name keeps its inode and queues a truncation to size 0, so the old
      // contents can still come back until a sync.
      Pending p;
      p.truncate = true;
      inodes_[static_cast<size_t>(inode)].pending.push_back(p);
      return;
    }
    inodes_.emplace_back();
    inode = static_cast<int>(inodes_.size() - 1);
    live_[c.name] = inode;
    // The name waits here for a syncdir, apart from the data: a new file that was synced can still
    // vanish in a cut.
    entries_.push_back({Entry::LINK, c.name, "", inode});
  } else if (c.operation == "write" && inode >= 0) {
    Pending p;
    p.offset = c.offset;
    p.bytes = c.bytes;
    std::vector<Pending> &list = inodes_[static_cast<size_t>(inode)].pending;
    list.push_back(p);
    lastWrite_.inode = inode;
    lastWrite_.index = list.size() - 1;
  } else if (c.operation == "truncate" && inode >= 0) {
    Pending p;
    p.truncate = true;
    p.size = c.size;
    inodes_[static_cast<size_t>(inode)].pending.push_back(p);
  } else if (c.operation == "sync" && inode >= 0) {
    Inode &node = inodes_[static_cast<size_t>(inode)];
    // Replayed in the order made, because a truncation before a write gives another result than
    // one after it. Folder entries are not touched.
    for (const Pending &p : node.pending) {
      if (p.truncate) {
        node.durable.resize(static_cast<size_t>(p.size), '\0');
      } else {
        Put(&node.durable, p.offset, p.bytes);
      }
    }
    node.pending.clear();
  } else if (c.operation == "replace" && inode >= 0) {
    live_.erase(c.name);
    // The target's former inode stays in inodes_, so while durable_ still names it, a cut that
    // loses the rename shows the old file under the target name.
    live_[c.target] = inode;
    entries_.push_back({Entry::RENAME, c.name, c.target, inode});
  } else if (c.operation == "remove" && inode >= 0) {
    live_.erase(c.name);
    entries_.push_back({Entry::UNLINK, c.name, "", inode});
  } else if (c.operation == "syncdir") {
    for (const Entry &e : entries_) {
      if (e.kind == Entry::LINK) durable_[e.name] = e.inode;
      if (e.kind == Entry::RENAME) {
        durable_.erase(e.name);
        durable_[e.target] = e.inode;
      }
      if (e.kind == Entry::UNLINK) durable_.erase(e.name);
    }
    entries_.clear();
  }
}

std::map<std::string, std::string> FsModel::Cut(CutKind kind,
                                                std::mt19937 *random) const {
  // The random source is read only for CUT_RANDOM and CUT_TORN; the other two kinds give the same
  // files each time.
  auto keep = [&]() {
    if (kind == CUT_LOSE_ALL) return false;
    if (kind == CUT_KEEP_ALL) return true;
    return (*random)() % 2 == 0;
  };
  // Works on copies, so many different cuts can be drawn from one state of the model.
  std::map<std::string, int> names = durable_;
  for (const Entry &e : entries_) {
    if (!keep()) continue;
    if (e.kind == Entry::LINK) names[e.name] = e.inode;
    if (e.kind == Entry::RENAME) {
      names.erase(e.name);
      names[e.target] = e.inode;
    }
    if (e.kind == Entry::UNLINK) names.erase(e.name);
  }
  std::map<std::string, std::string> files;
  for (const auto &named : names) {
    const Inode &node = inodes_[static_cast<size_t>(named.second)];
    std::string contents = node.durable;
    for (size_t i = 0; i < node.pending.size(); ++i) {
      const Pending &p = node.pending[i];
      // The torn write skips keep(), as its sectors are drawn one by one below. With no last write
      // the inode is -1 and nothing matches.
      bool torn = kind == CUT_TORN && named.second == lastWrite_.inode &&
                  i == lastWrite_.index;
      if (!torn && !keep()) continue;
      if (p.truncate) {
        contents.resize(static_cast<size_t>(p.size), '\0');
        continue;
      }
      if (!torn) {
        Put(&contents, p.offset, p.bytes);
        continue;
      }
      // Sector by sector: the pieces between 512-byte boundaries.
      uint64_t at = p.offset, end = p.offset + p.bytes.size();
      while (at < end) {
        // The added 1 moves on even from an exact boundary. A write of 600 bytes at 500 gives the
        // pieces 500-511, 512-1023 and 1024-1099.
        uint64_t next = (at / kSector + 1) * kSector;
        if (next > end) next = end;
        if ((*random)() % 2 == 0) {
          Put(&contents, at,
              p.bytes.substr(static_cast<size_t>(at - p.offset),
                             static_cast<size_t>(next - at)));
        }
        at = next;
      }
    }
    if (kind == CUT_RANDOM && !contents.empty() && (*random)() % 4 == 0) {
      // Rounds up to the next step and adds at least one zero: 70000 bytes become 131072, and so
      // do exactly 65536.
      contents.resize((contents.size() / kReserve + 1) * kReserve, '\0');
    }
    files[named.first] = contents;
  }
  return files;
}

namespace {
// The hook is a plain function without a context argument, so its destination has to be global.
std::vector<FsChange> *g_recording = nullptr;

std::string BaseName(const std::string &path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void RecordChange(const OsChange &c) {
  if (g_recording == nullptr) return;
  FsChange r;
  r.operation = c.operation;
  r.name = BaseName(*c.path);
  if (c.target != nullptr) r.target = BaseName(*c.target);
  r.offset = c.offset;
  r.size = c.size;
  if (c.bytes != nullptr) {
    // The bytes are copied during the call, so the record does not depend on the writer's buffer
    // afterwards.
    r.bytes.assign(static_cast<const char *>(c.bytes),
                   static_cast<size_t>(c.size));
  }
  g_recording->push_back(r);
}
}  // namespace

FsRecorder::FsRecorder(std::vector<FsChange> *out) {
  // The destination is set before the hook goes in, and the destructor takes the hook out before
  // clearing it.
  g_recording = out;
  Os_SetChangeHook(RecordChange);
}

FsRecorder::~FsRecorder() {
  Os_SetChangeHook(nullptr);
  g_recording = nullptr;
}

std::map<std::string, std::string> Fs_ReadFolder(const std::string &folder) {
  std::map<std::string, std::string> files;
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string name = entry.path().filename().string();
    files[name] = ReadFileBytes(folder + name);
  }
  return files;
}

// The old files go first and the first failed write ends the work, so false can leave the folder
// partly filled.
bool Fs_WriteFolder(const std::string &folder,
                    const std::map<std::string, std::string> &files) {
  for (const auto &entry : std::filesystem::directory_iterator(folder)) {
    std::filesystem::remove(entry.path());
  }
  for (const auto &f : files) {
    if (!WriteFileBytes(folder + f.first, f.second)) return false;
  }
  return true;
}
