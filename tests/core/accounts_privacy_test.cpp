// An account's files made private, and what the user is told when they
// cannot be: the POSIX side on real files (the Windows lists are tested in
// base_access_w32_test.cpp).
#ifndef _WIN32
#include "accounts/account_privacy.h"
#include "accounts/registry.h"
#include "base/file_access_posix.h"
#include "sections/section_tables.h"
#include "tests/core/registry_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

mode_t ModeOf(const std::string &path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return 07777;
  return st.st_mode & 0777;
}

class PrivacyTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_CREATED);
    ASSERT_EQ(Master_NextId(), 1);
    ASSERT_TRUE(Accounts_AddRecord("alice", "abc", 1));
    ASSERT_TRUE(Section_CreateTables(1));
    folder = dir.file("1");
    // As the tables of an installation made before this check are.
    ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
    for (const AccessReport &report : Privacy_ReadAccount(1)) {
      ASSERT_EQ(
          ::chmod(report.path.c_str(), report.path == folder ? 0755 : 0644), 0);
    }
  }
  std::string folder;
};

TEST_F(PrivacyTest, TheAccountsFilesAreReportedThenMadePrivate) {
  const std::vector<AccessReport> before = Privacy_ReadAccount(1);
  // The folder and the nine tables with their memo and index files.
  ASSERT_GT(before.size(), 9u);
  EXPECT_EQ(before[0].path, folder);
  const std::vector<std::string> readers = Privacy_Readers(before);
  ASSERT_EQ(readers.size(), 2u);  // the files' group, and everyone
  EXPECT_EQ(readers[1], "Everyone");

  std::string message = "left over";
  EXPECT_TRUE(Privacy_MakeAccountPrivate(1, &message));
  EXPECT_EQ(message, "");
  EXPECT_EQ(ModeOf(folder), 0700u);
  for (const AccessReport &report : Privacy_ReadAccount(1)) {
    EXPECT_EQ(report.state, ACCESS_PRIVATE) << report.path;
    if (report.path != folder) {
      EXPECT_EQ(ModeOf(report.path), 0600u);
    }
  }
  // The shared files are read, never changed.
  const std::vector<AccessReport> shared = Privacy_ReadShared();
  ASSERT_EQ(shared.size(), 3u);  // the folder, Accounts.dbf, Master.dbf
  for (const AccessReport &report : shared) {
    EXPECT_NE(report.state, ACCESS_UNKNOWN) << report.path;
  }
}

int Refuse(const char *, mode_t) {
  errno = EPERM;
  return -1;
}

TEST_F(PrivacyTest, AFailureNamesTheAccountAndWhatStillReadsIt) {
  AccessSystemPosix refusing = Access_PosixSystem();
  refusing.changeMode = Refuse;
  const AccessSystemPosix previous = Access_SetPosixSystem(refusing);
  std::string message;
  const bool made = Privacy_MakeAccountPrivate(1, &message);
  Access_SetPosixSystem(previous);
  EXPECT_FALSE(made);
  const std::string start = "The files of alice could not be made private: ";
  ASSERT_EQ(message.compare(0, start.size(), start), 0) << message;
  EXPECT_NE(message.find("Everyone can still read them."), std::string::npos)
      << message;
  EXPECT_EQ(ModeOf(folder), 0755u);
}

TEST_F(PrivacyTest, ANewAccountsFolderIsPrivateBeforeItsTables) {
  ASSERT_EQ(Master_NextId(), 2);
  EXPECT_EQ(Privacy_CreateAccountFolder(2).state, ACCESS_PRIVATE);
  EXPECT_EQ(ModeOf(dir.file("2")), 0700u);
  ASSERT_TRUE(Section_CreateTables(2));
  EXPECT_EQ(ModeOf(dir.file("2")), 0700u);
  EXPECT_EQ(Privacy_CreateAccountFolder(0).state, ACCESS_UNKNOWN);
}

}  // namespace
#endif
