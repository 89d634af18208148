// The program directory, the fatal report and the path-length limit.
#include "accounts/registry.h"
#include "base/app_directory.h"
#include "base/app_fatal.h"
#include "base/app_paths.h"
#include "base/ui_seam.h"
#include "sections/section_catalog.h"
#include "sections/section_tables.h"
#include "tests/core/registry_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(AppFatalTest, ShowsTheTextThenClosesTheProgram) {
  Ui_RecordedMessages().clear();
  Ui_CloseRequests() = 0;
  // The session state outlives a test. It must not be an ending one here, or the first report
  // would be silent like the second; the last line puts it back for later tests.
  Session_Enter(SESSION_STARTING);
  App_FatalError("Something ended it.");
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_EQ(Ui_RecordedMessages()[0].text, "Something ended it.");
  EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Fatal Error");
  // Adding 0u makes the expected value unsigned, like the style it is compared with.
  EXPECT_EQ(Ui_RecordedMessages()[0].style, UI_MB_ICONERROR + 0u);
  EXPECT_TRUE(Session_Ending());
  EXPECT_EQ(Ui_CloseRequests(), 1);
  // A second report during the shut-down shows nothing more.
  App_FatalError("Another one.");
  EXPECT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_EQ(Ui_CloseRequests(), 1);
  Session_Enter(SESSION_STARTING);
}

// The directory override and the recorded messages are shared by the whole process, so each test
// starts without either and leaves no override behind. A null override brings back the real
// lookup.
class AppDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App_SetDirectoryOverride(nullptr);
    Ui_RecordedMessages().clear();
  }
  void TearDown() override { App_SetDirectoryOverride(nullptr); }
};

TEST_F(AppDirectoryTest, OverrideIsReturnedInTheSharedBuffer) {
  TempDir dir;
  App_SetDirectoryOverride(dir.path().c_str());
  const char *first = App_GetDirectory(APP_MODULE_NAME);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(std::string(first), dir.path());
  EXPECT_EQ(first[std::strlen(first) - 1], App_PathSeparator());
  // Every call clears and refills the one buffer, so a caller's addition is
  // gone on the next call.
  char *writable = const_cast<char *>(first);
  std::strcat(writable, "Accounts.dbf");
  const char *second = App_GetDirectory(APP_MODULE_NAME);
  // The pointers are compared here and the contents below: a caller must copy the directory before
  // the next call overwrites it.
  EXPECT_EQ(second, first);
  EXPECT_EQ(std::string(second), dir.path());
  EXPECT_TRUE(Ui_RecordedMessages().empty());

  // One that would not fit the 260-byte buffer is refused.
  const std::string tooLong(APP_DIRECTORY_BUFFER_SIZE, 'd');
  App_SetDirectoryOverride(tooLong.c_str());
  EXPECT_EQ(App_GetDirectory(APP_MODULE_NAME), nullptr);
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_EQ(Ui_RecordedMessages()[0].text,
            "Could not obtain the Module name for the Application.");
  EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Error");
  EXPECT_EQ(Ui_RecordedMessages()[0].style, UI_MB_OK + 0u);
}

#ifdef _WIN32
// This test program is not Quorvane.exe, so the program's own module name
// finds nothing; its own name finds its folder.
TEST_F(AppDirectoryTest, WindowsFindsTheModuleByNameWithoutRegardToCase) {
  EXPECT_EQ(App_GetDirectory(APP_MODULE_NAME), nullptr);
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_EQ(Ui_RecordedMessages()[0].text,
            "Could not obtain the Module Handle for the Application.");
  EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Error");
  EXPECT_EQ(Ui_RecordedMessages()[0].style, UI_MB_OK + 0u);
  Ui_RecordedMessages().clear();
  for (const char *name : {"logic_tests.exe", "LOGIC_TESTS.EXE"}) {
    const char *found = App_GetDirectory(name);
    ASSERT_NE(found, nullptr) << name;
    // Copied at once, because the next call refills the buffer that found points into.
    const std::string directory = found;
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '\\');
    EXPECT_TRUE(fs::exists(directory + "logic_tests.exe")) << directory;
  }
  EXPECT_TRUE(Ui_RecordedMessages().empty());
}
#else
TEST_F(AppDirectoryTest, PosixGivesTheRunningExecutablesFolder) {
  const char *found = App_GetDirectory(APP_MODULE_NAME);
  ASSERT_NE(found, nullptr);
  const std::string directory = found;
  EXPECT_EQ(directory.back(), '/');
  const fs::path self = fs::read_symlink("/proc/self/exe");
  // parent_path gives the folder without its final slash, while App_GetDirectory includes it.
  EXPECT_EQ(directory, self.parent_path().string() + "/");
  EXPECT_TRUE(Ui_RecordedMessages().empty());
}
#endif

// When ProgramFileNamedQuorvane runs a copy of this test program named
// Quorvane.exe, the copy only does this check, before any test: it finds
// its folder (QV_CHILD_EXPECT_DIR) through the program's module name, in
// either case, writes "ran" there and ends.
int ChildCheck() {
  const char *expected = std::getenv("QV_CHILD_EXPECT_DIR");
  // An ordinary run has no such variable, or an empty one, and goes on to the tests.
  if (expected == nullptr || *expected == '\0') return 0;
  bool ok = true;
  for (const char *name : {"Quorvane.exe", "QUORVANE.EXE"}) {
    const char *found = App_GetDirectory(name);
    // The null test must come before the string is built from found. Once false, ok stays false
    // for the second name.
    ok = ok && found != nullptr && std::string(found) == expected;
  }
  ok = ok && Ui_RecordedMessages().empty();
  if (ok) WriteFileBytes(std::string(expected) + "ran", "ok");
  // Ends the process on the spot, without reaching main or running static destructors. The code
  // comes back to the parent as the result of std::system.
  std::_Exit(ok ? 0 : 1);
}
// The initializer runs before main, which is how the copy ends before any test starts. The order
// against initializers in other source files is not fixed, so ChildCheck must not rely on theirs.
const int g_childCheck = ChildCheck();

TEST_F(AppDirectoryTest, ProgramFileNamedQuorvane) {
#ifdef _WIN32
  const char *own = App_GetDirectory("logic_tests.exe");
  ASSERT_NE(own, nullptr);
  const std::string self = std::string(own) + "logic_tests.exe";
#else
  const std::string self = fs::read_symlink("/proc/self/exe").string();
#endif
  TempDir dir;
  const std::string copy = dir.file("Quorvane.exe");
  fs::copy_file(self, copy);
#ifdef _WIN32
  // The child inherits this variable through std::system. It also tells the copy to check instead
  // of running the tests, which would start further copies.
  ASSERT_EQ(_putenv_s("QV_CHILD_EXPECT_DIR", dir.path().c_str()), 0);
  const std::string quiet = " >NUL 2>&1";
#else
  ASSERT_EQ(setenv("QV_CHILD_EXPECT_DIR", dir.path().c_str(), 1), 0);
  const std::string quiet = " >/dev/null 2>&1";
#endif
  // The quotes keep a path with blanks in one piece.
  const std::string command = "\"" + copy + "\"" + quiet;
  const int rc = std::system(command.c_str());
#ifdef _WIN32
  // An empty value removes the variable on Windows. It is removed before the results are checked,
  // so a failure cannot leave it set.
  _putenv_s("QV_CHILD_EXPECT_DIR", "");
#else
  unsetenv("QV_CHILD_EXPECT_DIR");
#endif
  EXPECT_EQ(rc, 0);
  // The file proves that the copy really ran the check, which an exit code of 0 alone would not.
  EXPECT_EQ(ReadFileBytes(dir.file("ran")), "ok");
}

TEST_F(AppDirectoryTest, CreateDirectory) {
  TempDir dir;
  const std::string path = dir.file("made");
  EXPECT_TRUE(App_CreateDirectory(path.c_str()));
  EXPECT_TRUE(fs::is_directory(path));
  EXPECT_TRUE(App_CreateDirectory(path.c_str()));  // already there
  // A plain file of that name is not taken for an existing directory, and its contents stay.
  WriteFileBytes(dir.file("plain"), "x");
  EXPECT_FALSE(App_CreateDirectory(dir.file("plain").c_str()));
  EXPECT_EQ(ReadFileBytes(dir.file("plain")), "x");
  EXPECT_FALSE(App_CreateDirectory(""));
}

TEST_F(AppDirectoryTest, PathsAreFormedBelowTheDirectory) {
  TempDir dir;
  App_SetDirectoryOverride(dir.path().c_str());
  const std::string s(1, App_PathSeparator());
  std::string path;
  ASSERT_TRUE(App_FilePath("Accounts.dbf", &path));
  EXPECT_EQ(path, dir.path() + "Accounts.dbf");
  ASSERT_TRUE(App_AccountDirectory(7, &path));
  EXPECT_EQ(path, dir.path() + "7");
  ASSERT_TRUE(App_SectionTablePath(7, "www", &path));
  // The account number appears twice, as the folder and as the end of the file name, and the path
  // has no extension yet.
  EXPECT_EQ(path, dir.path() + "7" + s + "www7");
  ASSERT_TRUE(App_SectionTablePath(1234, "cdkey", &path));
  EXPECT_EQ(path, dir.path() + "1234" + s + "cdkey1234");
  for (int id : {0, -1, 10000}) {
    // Filled beforehand to show that a refused number empties the path instead of leaving the old
    // one.
    path = "stale";
    EXPECT_FALSE(App_AccountDirectory(id, &path)) << id;
    EXPECT_TRUE(path.empty());
    EXPECT_FALSE(App_SectionTablePath(id, "www", &path)) << id;
  }
  EXPECT_TRUE(Account_IdValid(1));
  EXPECT_TRUE(Account_IdValid(9999));
  EXPECT_FALSE(Account_IdValid(0));
  EXPECT_FALSE(Account_IdValid(10000));
}

// A directory name of exactly length characters (final separator
// included), below base.
std::string DirectoryOfLength(const std::string &base, size_t length) {
  std::string path = base;
  while (path.size() < length) {
    const size_t room = length - path.size();  // includes the separator
    const size_t part = room > 101 ? 100 : room - 1;
    if (part == 0) {
      // Only the separator would fit: lengthen the last part instead.
      path.pop_back();
      path += "x";
      path += App_PathSeparator();
      continue;
    }
    path += std::string(part, 'p');
    path += App_PathSeparator();
  }
  return path;
}

TEST_F(AppDirectoryTest, LimitLeavesRoomForEveryPath) {
  const size_t limit = App_DirectoryLimit();
  // Every name formed below the directory fits 259 characters: the longest
  // section file (9999\CDKEY9999.DBF, or .PK$ while it is packed), the
  // removal's search pattern (9999\*.*).
  const size_t longestTable = 4 + 1 + 5 + 4 + 4;
  EXPECT_EQ(limit + longestTable, 259u);
  EXPECT_LE(limit + 4 + 4, 259u);
  EXPECT_LE(limit + 4, 247u);  // the account directory for CreateDirectoryA
  EXPECT_GE(limit, 200u);

  const std::string atLimit(limit, 'd');
  const std::string past(limit + 1, 'd');
  EXPECT_TRUE(App_DirectoryFits(atLimit.c_str()));
  EXPECT_FALSE(App_DirectoryFits(past.c_str()));
  EXPECT_FALSE(App_DirectoryFits(""));
  EXPECT_FALSE(App_DirectoryFits(nullptr));

  // The name need not exist, since the check goes by length. It has no final separator either, and
  // none is added, so the sizes below count exactly.
  App_SetDirectoryOverride(atLimit.c_str());
  EXPECT_TRUE(App_CheckDirectory());
  std::string path;
  EXPECT_TRUE(App_SectionTablePath(9999, "cdkey", &path));
  // The path comes without its extension, so 4 is added for it: 241 + 14 + 4 = 259.
  EXPECT_EQ(path.size() + 4, 259u);
  EXPECT_TRUE(Ui_RecordedMessages().empty());

  App_SetDirectoryOverride(past.c_str());
  EXPECT_FALSE(App_CheckDirectory());
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Path Too Long");
  EXPECT_EQ(Ui_RecordedMessages()[0].style, UI_MB_ICONERROR + 0u);
  EXPECT_NE(Ui_RecordedMessages()[0].text.find(std::to_string(limit)),
            std::string::npos);
  EXPECT_FALSE(App_SectionTablePath(9999, "cdkey", &path));
}

// The whole program's file work in a real directory of the longest length
// allowed, and a refusal one character past it.
class LongDirectoryTest : public ProgramDirTest {};

TEST_F(LongDirectoryTest, EverythingWorksAtTheLimitAndStopsOnePast) {
  const size_t limit = App_DirectoryLimit();
  // Leaves room for a real name below the fixture's folder. With a single character left,
  // DirectoryOfLength would change the name of that folder itself.
  ASSERT_LT(dir.path().size() + 2, limit);
  const std::string atLimit = DirectoryOfLength(dir.path(), limit);
  ASSERT_EQ(atLimit.size(), limit);
  fs::create_directories(atLimit);
  ASSERT_TRUE(fs::is_directory(atLimit));
  App_SetDirectoryOverride(atLimit.c_str());

  ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_CREATED);
  const AccountId id = 9999;
  Accounts_AddRecord("long", "pw", id);
  Section_CreateTables(id);
  // The streamed text is evaluated only when the check fails, and then there is a first message to
  // show.
  EXPECT_TRUE(Ui_RecordedMessages().empty()) << Ui_RecordedMessages()[0].text;
  for (const SectionInfo &row : SECTIONS) {
    const SectionCode code = row.code;
    ASSERT_TRUE(Account_OpenFile(code, id)) << code;
    DATA4 *table = Section_State(code)->table;
    ASSERT_EQ(d4appendBlank(table), 0);
    f4assign(Section_Field(code, 0), "keyword");
    ASSERT_EQ(d4top(table), 0);
    // Gives the pack a record to drop. Packing and compressing are run here because they work with
    // further files beside the table, whose names must fit as well.
    ASSERT_EQ(d4delete(table), 0);
    EXPECT_EQ(d4pack(table), 0);
    EXPECT_EQ(d4memoCompress(table), 0);
    // Closed before the account is deleted below, so that none of its tables is still open when
    // its files go.
    Section_CloseTable(code);
  }
  EXPECT_TRUE(Accounts_DeleteRecords(id));
  EXPECT_TRUE(Ui_RecordedMessages().empty());
  EXPECT_FALSE(Session_Ending());

  Restart();
  const std::string past = DirectoryOfLength(dir.path(), limit + 1);
  ASSERT_EQ(past.size(), limit + 1);
  // The directory is really made, so the refusal can only come from its length and not from a
  // missing folder.
  fs::create_directories(past);
  App_SetDirectoryOverride(past.c_str());
  Ui_RecordedMessages().clear();
  EXPECT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_UNAVAILABLE);
  ASSERT_EQ(Ui_RecordedMessages().size(), 1u);
  EXPECT_EQ(Ui_RecordedMessages()[0].caption, "Path Too Long");
  // Still empty: the length is checked before any file is created.
  EXPECT_TRUE(fs::is_empty(past));
}

}  // namespace
