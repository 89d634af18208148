// The power-cut file system model (see powercut_model.h).
#include "tests/core/powercut_model.h"

namespace {
// Replays reported file changes into two pictures of one folder: the live one a running program
// sees, and the durable one a power cut leaves. Apply resolves a name through live_ and queues
// data changes on the inode and name changes in entries_; a sync or syncdir moves its queue into
// the durable state. Cut changes nothing in the model: it copies the durable state and replays the
// queued changes that survive.
const uint64_t kSector = 512;
const size_t kReserve = 64 * 1024;

void Put(std::string *file, uint64_t offset, const std::string &bytes) {
  if (file->size() < offset + bytes.size()) {
    file->resize(static_cast<size_t>(offset + bytes.size()), '\0');
  }
  file->replace(static_cast<size_t>(offset), bytes.size(), bytes);
}
}  // namespace

void FsModel::Apply(const FsChange &c) {
  // Reset on every change, so a sync that empties a pending list cannot leave an index pointing
  // into it.
  lastWrite_ = Where();
  auto found = live_.find(c.name);
  int inode = found == live_.end() ? -1 : found->second;
  if (c.operation == "create") {
    if (inode >= 0) {
      // Creating an existing name empties the same inode, and only as a pending change, so a cut
      // can still bring the old contents back.
      Pending p;
      p.truncate = true;
      inodes_[static_cast<size_t>(inode)].pending.push_back(p);
      return;
    }
    inodes_.emplace_back();
    inode = static_cast<int>(inodes_.size() - 1);
    live_[c.name] = inode;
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
    for (const Pending &p : node.pending) {
      if (p.truncate) {
        node.durable.resize(static_cast<size_t>(p.size), '\0');
      } else {
        Put(&node.durable, p.offset, p.bytes);
      }
    }
    node.pending.clear();
  } else if (c.operation == "replace" && inode >= 0) {
    // The inode that held the target name stays in inodes_, because durable_ may still lead to it:
    // until a syncdir, a cut can show the old file.
    live_.erase(c.name);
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
  // The generator is used only for CUT_RANDOM and CUT_TORN; the other two kinds return before
  // reading it.
  auto keep = [&]() {
    if (kind == CUT_LOSE_ALL) return false;
    if (kind == CUT_KEEP_ALL) return true;
    return (*random)() % 2 == 0;
  };
  std::map<std::string, int> names = durable_;
  for (const Entry &e : entries_) {
    // An entry carries its inode number, so a kept rename works even when the creation before it
    // was lost.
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
        // A write of 600 bytes at offset 500 splits into 500-512, 512-1024 and 1024-1100.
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
      // Rounds up past the current size: 100 bytes become 65536, and exactly 65536 become 131072.
      contents.resize((contents.size() / kReserve + 1) * kReserve, '\0');
    }
    files[named.first] = contents;
  }
  return files;
}
