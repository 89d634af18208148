// A model of what a file system keeps through a cut of the power. It is fed
// the changes the file layer reports (Os_SetChangeHook) and can then build
// the files a cut at that moment may leave:
//  - a file's data and size are on the disk only once it was flushed
//    (sync); of the changes made since, any may be lost, each on its own
//    (writes reach the disk in any order), but those kept stay in the order
//    they were made;
//  - a change to the folder (a file made, replaced or removed) is on the
//    disk only once the folder was flushed (syncdir); of those since, any
//    may be lost;
//  - the last write may be torn: any of its 512-byte sectors (by offset in
//    the file) lost, the others kept;
//  - a file may end in zeros past its last byte (the POSIX file layer
//    reserves space in steps of 64 KB and cuts it off at a flush or close).
#ifndef QUORVANE_TESTS_CORE_POWERCUT_MODEL_H
#define QUORVANE_TESTS_CORE_POWERCUT_MODEL_H

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

// One change as the file layer reported it; names are file names without
// their folder (the model knows one folder).
struct FsChange {
  std::string operation;  // create, write, truncate, sync, replace, remove,
                          // syncdir; or restore (files put back from a copy,
                          // as a person copies a folder back: on the disk
                          // whole, the files not among them as they were)
  std::string name, target;
  uint64_t offset = 0, size = 0;
  std::string bytes;
  std::map<std::string, std::string> files;  // restore only
};

// How a cut treats what was not flushed.
enum CutKind {
  CUT_LOSE_ALL,  // only what was flushed
  CUT_KEEP_ALL,  // everything (what a killed process leaves)
  CUT_RANDOM,    // each unflushed change kept or lost at random, and some
                 // files with a reserve of zeros
  CUT_TORN       // as CUT_RANDOM, and the last write torn at random
};

class FsModel {
 public:
  // Starts the model from files (name -> contents) that are on the disk
  // whole, their names too.
  void Seed(const std::map<std::string, std::string> &files);
  void Apply(const FsChange &change);
  // The files (name -> contents) a cut now may leave.
  std::map<std::string, std::string> Cut(CutKind kind,
                                         std::mt19937 *random) const;
  // Whether the last change applied was a write (so that it may tear).
  bool LastWasWrite() const { return lastWrite_.inode >= 0; }

 private:
  struct Pending {
    bool truncate = false;
    uint64_t offset = 0, size = 0;
    std::string bytes;
  };
  struct Inode {
    std::string durable;
    std::vector<Pending> pending;
  };
  struct Entry {
    enum Kind { LINK, RENAME, UNLINK } kind;
    std::string name, target;
    int inode;
  };
  struct Where {
    int inode = -1;
    size_t index = 0;
  };
  std::vector<Inode> inodes_;
  std::map<std::string, int> live_, durable_;
  std::vector<Entry> entries_;  // folder changes not flushed
  Where lastWrite_;
};

// Records every change the file layer reports into out while it lives
// (one recorder at a time).
class FsRecorder {
 public:
  explicit FsRecorder(std::vector<FsChange> *out);
  ~FsRecorder();
  FsRecorder(const FsRecorder &) = delete;
  FsRecorder &operator=(const FsRecorder &) = delete;
};

// The files of a folder (path ending with its separator), by name; and
// the folder made to hold exactly the files given.
std::map<std::string, std::string> Fs_ReadFolder(const std::string &folder);
bool Fs_WriteFolder(const std::string &folder,
                    const std::map<std::string, std::string> &files);

#endif
