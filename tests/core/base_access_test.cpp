// Who can read a file, and making files private: the texts that tell it,
// and the POSIX side over the mode bits (real files where the system's
// answer is what is tested, a recorded seam where the system must be made
// to misbehave). The Windows side is base_access_w32_test.cpp.
#include "base/file_access.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "base/file_access_posix.h"
#include "tests/core/test_support.h"

#include <sys/stat.h>

#include <cerrno>
#include <map>
#include <string>
#include <vector>

namespace {

// A path that cannot be read gives 07777, which no expectation here asks for, so a missing file
// shows up as a failed comparison. The mask also keeps the set-id and sticky bits, so a change
// that left one of them behind would not compare equal to a plain 0600 or 0700.
mode_t ModeOf(const std::string &path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 07777;
  return st.st_mode & 07777;
}

// The mode is set by chmod after the file is written, because the mode given at creation is cut
// down by the process's umask while chmod's is not. A failed assertion leaves only this helper;
// the test that called it runs on.
void MakeFile(const std::string &path, mode_t mode) {
  ASSERT_TRUE(WriteFileBytes(path, "x"));
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

// Names the group of every file "staff", whatever the machine calls it.
bool StaffGroup(gid_t, std::string *name) {
  *name = "staff";
  // Returning true says a name was found.
  return true;
}

// Runs over real files with the system's own calls; only the group's name is replaced, so that the
// expected reader texts are the same on every machine.
class PosixAccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AccessSystemPosix system = Access_PosixSystem();
    system.groupName = StaffGroup;
    // Installing a table hands back the one it replaces. TearDown puts that one back, so the
    // replaced group name does not leak into later tests in the same process.
    previous_ = Access_SetPosixSystem(system);
  }
  void TearDown() override { Access_SetPosixSystem(previous_); }

  TempDir dir;

 private:
  AccessSystemPosix previous_{};
};

// Each mode is put on a real file and read back. Only the read bits count: 0640 has the group's 4
// and names staff, 0604 has the others' 4 and names Everyone, while 0622 and 0611 hold 2s and 1s
// and name nobody.
TEST_F(PosixAccessTest, ReadersComeFromTheGroupAndOtherBits) {
  const struct {
    mode_t mode;
    AccessState state;
    std::vector<std::string> readers;
  } kCases[] = {
      {0600, ACCESS_PRIVATE, {}},
      {0400, ACCESS_PRIVATE, {}},
      {0640, ACCESS_SHARED, {"staff"}},
      {0604, ACCESS_SHARED, {"Everyone"}},
      {0644, ACCESS_SHARED, {"staff", "Everyone"}},
      // Write or search rights alone let nobody read.
      {0622, ACCESS_PRIVATE, {}},
      {0611, ACCESS_PRIVATE, {}},
  };
  for (const auto &c : kCases) {
    // The mode goes into the name in decimal, so 0640 becomes "f416"; that is enough to give each
    // case a file of its own.
    const std::string path = dir.file("f" + std::to_string(c.mode));
    MakeFile(path, c.mode);
    const AccessReport report = Access_ReadReaders(path, ACCESS_SCOPE_ADMINS);
    // The stream is switched to octal so that a failing case prints its mode as the table writes
    // it.
    EXPECT_EQ(report.state, c.state) << std::oct << c.mode;
    EXPECT_EQ(report.readers, c.readers) << std::oct << c.mode;
    EXPECT_EQ(report.path, path);
  }
  const AccessReport missing =
      Access_ReadReaders(dir.file("none"), ACCESS_SCOPE_ADMINS);
  EXPECT_EQ(missing.state, ACCESS_UNKNOWN);
  // The report carries the errno value of the failed call, widened to the type that also holds
  // Windows error codes.
  EXPECT_EQ(missing.error, static_cast<unsigned long>(ENOENT));
}

// The result is the old mode with the group's and others' bits cleared, not a fixed 0600: 0755
// gives 0700, so a folder or program keeps its owner's execute bit, and 0444 gives 0400, with no
// write right added.
TEST_F(PosixAccessTest, MakePrivateTakesOnlyOthersBitsAway) {
  const struct {
    mode_t before;
    mode_t after;
  } kCases[] = {
      {0644, 0600},
      {0666, 0600},
      {0755, 0700},
      // A read-only file stays read-only: the owner's bits are kept.
      {0444, 0400},
      {0600, 0600},
  };
  for (const auto &c : kCases) {
    const std::string path = dir.file("m" + std::to_string(c.before));
    MakeFile(path, c.before);
    const AccessReport report = Access_MakePrivate(path, ACCESS_SCOPE_ADMINS);
    EXPECT_EQ(report.state, ACCESS_PRIVATE) << std::oct << c.before;
    EXPECT_EQ(ModeOf(path), c.after) << std::oct << c.before;
  }
}

TEST_F(PosixAccessTest, FolderAndItsEntriesAreMadePrivate) {
  const std::string folder = dir.file("7");
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  MakeFile(folder + "/www7.dbf", 0644);
  MakeFile(folder + "/www7.cdx", 0664);
  const std::vector<AccessReport> before =
      Access_ReadFolderReaders(folder, ACCESS_SCOPE_ADMINS);
  // One report for the folder itself, which comes first, and one for each of the two files in it.
  ASSERT_EQ(before.size(), 3u);
  for (const AccessReport &report : before) {
    EXPECT_EQ(report.state, ACCESS_SHARED) << report.path;
  }
  EXPECT_EQ(before[0].path, folder);

  // The trailing slash is part of the test: the folder and its entries must still be found when
  // the path is given that way.
  const AccessReport made =
      Access_MakeFolderPrivate(folder + "/", ACCESS_SCOPE_ADMINS);
  EXPECT_EQ(made.state, ACCESS_PRIVATE);
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(ModeOf(folder + "/www7.dbf"), 0600u);
  EXPECT_EQ(ModeOf(folder + "/www7.cdx"), 0600u);
  for (const AccessReport &report :
       Access_ReadFolderReaders(folder, ACCESS_SCOPE_ADMINS)) {
    EXPECT_EQ(report.state, ACCESS_PRIVATE) << report.path;
  }
}

// Covers the three ways the call can end: the folder is made, the folder is already there, or it
// cannot be made.
TEST_F(PosixAccessTest, CreatedFolderIsPrivateFromTheStart) {
  const std::string folder = dir.file("12");
  const AccessReport made =
      Access_CreatePrivateFolder(folder, ACCESS_SCOPE_ADMINS);
  EXPECT_EQ(made.state, ACCESS_PRIVATE);
  EXPECT_EQ(ModeOf(folder), 0700u);
  // A folder that is there already is made private with what it holds.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  // Added after the folder was opened up again, so the second call meets a folder with loose
  // rights and a readable file inside, and has to mend both.
  MakeFile(folder + "/notes12.dbf", 0644);
  EXPECT_EQ(Access_CreatePrivateFolder(folder, ACCESS_SCOPE_ADMINS).state,
            ACCESS_PRIVATE);
  EXPECT_EQ(ModeOf(folder), 0700u);
  EXPECT_EQ(ModeOf(folder + "/notes12.dbf"), 0600u);
  // One that cannot be made says why.
  const AccessReport failed =
      Access_CreatePrivateFolder(dir.file("missing/13"), ACCESS_SCOPE_ADMINS);
  // The parent folder "missing" does not exist, so creating "13" below it fails with ENOENT.
  EXPECT_EQ(failed.state, ACCESS_UNKNOWN);
  EXPECT_EQ(failed.error, static_cast<unsigned long>(ENOENT));
}

// A file system of the test's own: each path's mode, owner and group, and
// how it answers a change of mode. Every chmod is recorded.
struct FakeFiles {
  struct Entry {
    mode_t mode;
    uid_t uid;
  };
  // A path exists for FakeStat only if it has an entry here.
  std::map<std::string, Entry> files;
  enum Answer { KEEPS, WIDENS, REFUSES, UNSUPPORTED } answer = KEEPS;
  std::vector<std::pair<std::string, mode_t>> changes;
};
// The seam is a table of plain functions, which cannot carry an object along, so they reach the
// test's files through this pointer. It is valid only between SetUp and TearDown.
FakeFiles *g_fake = nullptr;
const uid_t kMe = 1000;

int FakeStat(const char *path, struct stat *st) {
  const auto found = g_fake->files.find(path);
  if (found == g_fake->files.end()) {
    errno = ENOENT;
    return -1;
  }
  *st = {};
  // Each path is a regular file of one and the same group; the number 50 does not matter, since
  // StaffGroup names any group "staff".
  st->st_mode = S_IFREG | found->second.mode;
  st->st_uid = found->second.uid;
  st->st_gid = 50;
  return 0;
}

int FakeChmod(const char *path, mode_t mode) {
  // Recorded before the answer is chosen, so refused calls are in the list too, and the size is
  // already 1 while the first call is being answered. The WIDENS case counts on that.
  g_fake->changes.emplace_back(path, mode);
  FakeFiles::Entry &entry = g_fake->files[path];
  switch (g_fake->answer) {
    case FakeFiles::KEEPS:
      entry.mode = mode;
      return 0;
    case FakeFiles::WIDENS:
      // The answer seen under Wine: whatever was asked, 0775 (and only the
      // first time, so that the old mode can be put back).
      entry.mode = g_fake->changes.size() == 1 ? 0775 : mode;
      return 0;
    case FakeFiles::REFUSES:
      errno = EPERM;
      return -1;
    case FakeFiles::UNSUPPORTED:
      errno = ENOTSUP;
      return -1;
  }
  return -1;
}

uid_t FakeMe() { return kMe; }

// Knows user 1001 only. Any other number is left without a name, which is how the test reaches the
// "user 1002" wording.
bool FakeUser(uid_t uid, std::string *name) {
  if (uid != 1001) return false;
  *name = "bob";
  return true;
}

// Replaces the file calls as well as the names, so nothing touches the disk and the system can be
// made to refuse or to answer with a wider mode.
class PosixSeamTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_fake = &fake;
    AccessSystemPosix system = Access_PosixSystem();
    system.statPath = FakeStat;
    system.changeMode = FakeChmod;
    system.currentUser = FakeMe;
    system.userName = FakeUser;
    system.groupName = StaffGroup;
    previous_ = Access_SetPosixSystem(system);
  }
  void TearDown() override {
    // The previous table goes back before the pointer is cleared, so no fake function can be
    // called with nothing behind it.
    Access_SetPosixSystem(previous_);
    g_fake = nullptr;
  }
  FakeFiles fake;

 private:
  AccessSystemPosix previous_{};
};

// Mode 0600 has no bits for the group or others, so a reader found here can only come from the
// file's owner. Root is not counted even in the narrower user scope.
TEST_F(PosixSeamTest, AnOwnerWhoIsSomebodyElseIsAReader) {
  fake.files["/p/a"] = {0600, 1001};
  fake.files["/p/b"] = {0600, 1002};
  fake.files["/p/c"] = {0600, 0};  // root: the system's own
  EXPECT_EQ(Access_ReadReaders("/p/a", ACCESS_SCOPE_ADMINS).readers,
            std::vector<std::string>{"bob"});
  EXPECT_EQ(Access_ReadReaders("/p/b", ACCESS_SCOPE_ADMINS).readers,
            std::vector<std::string>{"user 1002"});
  EXPECT_EQ(Access_ReadReaders("/p/c", ACCESS_SCOPE_USER).state,
            ACCESS_PRIVATE);
}

// Traced: the file is found at 0640, 0600 is asked for, 0775 is what it becomes, and the second
// chmod puts 0640 back. The report then describes 0640, so it names staff but not Everyone, whom
// only the passing 0775 would have let in.
TEST_F(PosixSeamTest, AWiderAnswerIsPutBackAndTold) {
  fake.files["/p/Master.dbf"] = {0640, kMe};
  fake.answer = FakeFiles::WIDENS;
  const AccessReport report =
      Access_MakePrivate("/p/Master.dbf", ACCESS_SCOPE_ADMINS);
  ASSERT_EQ(fake.changes.size(), 2u);
  EXPECT_EQ(fake.changes[0].second, 0600u);
  EXPECT_EQ(fake.changes[1].second, 0640u);  // the mode it was found with
  EXPECT_EQ(fake.files["/p/Master.dbf"].mode, 0640u);
  EXPECT_EQ(report.state, ACCESS_SHARED);
  EXPECT_EQ(Access_PrivateFailureText("alice", report),
            "The files of alice could not be made private: staff can still "
            "read them.");
}

TEST_F(PosixSeamTest, RefusalsSayWhatTheModeStillAllows) {
  const struct {
    FakeFiles::Answer answer;
    AccessState state;
    const char *text;
  } kCases[] = {
      {FakeFiles::REFUSES, ACCESS_SHARED,
       "The files of alice could not be made private: staff and Everyone "
       "can still read them."},
      {FakeFiles::UNSUPPORTED, ACCESS_NO_LISTS,
       "The files of alice could not be made private: their file system "
       "keeps no access lists."},
  };
  for (const auto &c : kCases) {
    // Set anew for each case, so both start from 0644 whatever the case before did.
    fake.files["/p/www1.dbf"] = {0644, kMe};
    fake.answer = c.answer;
    const AccessReport report =
        Access_MakePrivate("/p/www1.dbf", ACCESS_SCOPE_ADMINS);
    EXPECT_EQ(report.state, c.state);
    EXPECT_EQ(Access_PrivateFailureText("alice", report), c.text);
    EXPECT_EQ(fake.files["/p/www1.dbf"].mode, 0644u);
  }
  // A file whose mode cannot even be read is not changed.
  fake.changes.clear();
  // FakeStat has no entry for this path and answers ENOENT. With no old mode known there would be
  // nothing to put back, so no chmod may be tried.
  const AccessReport gone = Access_MakePrivate("/p/gone", ACCESS_SCOPE_ADMINS);
  EXPECT_EQ(gone.state, ACCESS_UNKNOWN);
  EXPECT_TRUE(fake.changes.empty());
  EXPECT_EQ(Access_PrivateFailureText("alice", gone),
            "The files of alice could not be made private: their access list "
            "could not be read or changed (system error " +
                std::to_string(ENOENT) + ").");
}

}  // namespace
#endif

// Outside the platform guard, so the wording is tested on Windows as well.
TEST(AccessTexts, NamesAreJoinedForASentence) {
  EXPECT_EQ(Access_JoinNames({}), "");
  EXPECT_EQ(Access_JoinNames({"Everyone"}), "Everyone");
  EXPECT_EQ(Access_JoinNames({"Everyone", "Users"}), "Everyone and Users");
  EXPECT_EQ(Access_JoinNames({"Everyone", "Users", "bob"}),
            "Everyone, Users and bob");
  AccessReport report;
  report.state = ACCESS_PRIVATE;
  EXPECT_EQ(Access_PrivateFailureText("alice", report), "");
  // Shared with no reader named: the sentence then falls back on the inherited access as its
  // reason.
  report.state = ACCESS_SHARED;
  report.inherits = true;
  EXPECT_EQ(Access_PrivateFailureText("alice", report),
            "The files of alice could not be made private: they still take "
            "their access from the folder above.");
}
