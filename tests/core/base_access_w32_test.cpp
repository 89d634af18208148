// Who can read a file, and making files private, over Windows access
// lists: lists built in memory from SDDL strings, a recorded seam that
// plays file systems which keep, ignore, widen or refuse a list, and the
// system's own calls on a real file.
#ifdef _WIN32
#include "base/file_access.h"
#include "base/file_access_w32.h"
#include "tests/access_lists_win.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Two made-up accounts that differ only in their last number. FakeUser gives kMe as the current
// user, and FakeRead makes kMe the owner of each file.
const char kMe[] = "S-1-5-21-1-2-3-1000";
const char kBob[] = "S-1-5-21-1-2-3-1001";

// A descriptor made from SDDL, freed when it goes.
struct Sddl {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  explicit Sddl(const std::string &text) {
    // A text that does not parse leaves the descriptor null, which is what the callers test for.
    // The conversion allocates the memory, so it has to be released with LocalFree.
    ConvertStringSecurityDescriptorToSecurityDescriptorA(
        text.c_str(), SDDL_REVISION_1, &descriptor, nullptr);
  }
  ~Sddl() {
    if (descriptor != nullptr) LocalFree(descriptor);
  }
  // A copy would hold the same pointer and free it a second time.
  Sddl(const Sddl &) = delete;
  Sddl &operator=(const Sddl &) = delete;
};

// The same text as the system would write it back.
std::string Normal(const std::string &sddl) {
  // One list can be spelled in several ways in SDDL. Sending both sides of a comparison through
  // the same conversion leaves only real differences.
  Sddl made(sddl);
  if (made.descriptor == nullptr) return "?";
  return Test_SddlOfDescriptor(made.descriptor);
}

std::string SidText(PSID sid) {
  char *text = nullptr;
  if (!ConvertSidToStringSidA(sid, &text)) return "?";
  // Copied before the system's buffer is freed.
  std::string result = text;
  LocalFree(text);
  return result;
}

// One entry of a list, as the tests look at it.
struct Entry {
  BYTE type;
  BYTE flags;
  DWORD mask;
  std::string sid;
  bool operator==(const Entry &o) const {
    return type == o.type && flags == o.flags && mask == o.mask && sid == o.sid;
  }
};

// A null list and a list with no entries both come out empty here although they mean opposite
// things, everyone and nobody; FakeVolume::Write therefore records nullList separately.
std::vector<Entry> EntriesOf(PACL dacl) {
  std::vector<Entry> entries;
  if (dacl == nullptr) return entries;
  for (DWORD i = 0; i < dacl->AceCount; ++i) {
    void *raw = nullptr;
    if (!GetAce(dacl, i, &raw)) break;
    // Allow and deny entries share one layout, a header, a mask and then the SID in place, so this
    // cast reads either kind; the type field tells them apart.
    ACCESS_ALLOWED_ACE *ace = static_cast<ACCESS_ALLOWED_ACE *>(raw);
    entries.push_back({ace->Header.AceType, ace->Header.AceFlags, ace->Mask,
                       SidText(reinterpret_cast<PSID>(&ace->SidStart))});
  }
  return entries;
}

// A file system of the test's own: a list per path (SDDL) and how it
// answers a change; every list asked for is recorded with its path.
struct FakeVolume {
  enum Answer {
    KEEPS,     // a list set is the list read back
    IGNORES,   // success, and nothing kept (Wine)
    WIDENS,    // the scratch file keeps, the real files get Everyone: full
    REFUSES,   // the scratch file keeps, the real files: access denied
    SKIPS_ONE  // the scratch file keeps, one real file ignores the change
  } answer = KEEPS;
  // What the volume says of itself. Without FILE_PERSISTENT_ACLS it counts as one that keeps no
  // lists.
  DWORD flags = FILE_PERSISTENT_ACLS;
  std::string skipped;  // SKIPS_ONE: the file that ignores it
  // Also decides what exists: a path without a list here is not found. Each text begins at "D:",
  // and FakeRead puts the owner in front.
  std::map<std::string, std::string> lists;
  std::set<std::string> folders;
  // One attempted change, kept both as entries, for exact comparison, and as SDDL, for comparison
  // with a list that was there before.
  struct Write {
    std::string path;
    std::vector<Entry> entries;
    bool nullList;
    bool protect;
    std::string sddl;
  };
  std::vector<Write> writes;
  std::vector<std::string> createdFolders;
  std::vector<std::string> folderLists;  // the list each folder was made with
  std::set<std::string> scratch;         // scratch files now present
  // Counts each scratch file ever made, while the set above holds only those not yet removed.
  int scratchMade = 0;
};
// The way from the plain functions of the seam to the running test's volume; set and cleared by
// W32AccessTest.
FakeVolume *g_volume = nullptr;

bool IsScratch(const std::string &path) {
  // sizeof counts the closing zero, so the size test asks for at least one character in front of
  // the name. It also keeps the subtraction in the next condition from going below zero for short
  // paths.
  return path.size() >= sizeof ACCESS_PROBE_NAME &&
         path.compare(path.size() - (sizeof ACCESS_PROBE_NAME - 1),
                      std::string::npos, ACCESS_PROBE_NAME) == 0;
}

bool FakeFlags(const char *, DWORD *flags) {
  *flags = g_volume->flags;
  return true;
}

// Builds a fresh descriptor for each read from the stored text, so a change shows only if
// FakeWrite really stored it. The memory comes from the conversion and is the caller's to free.
DWORD FakeRead(const char *path, PSECURITY_DESCRIPTOR *descriptor) {
  const auto found = g_volume->lists.find(path);
  if (found == g_volume->lists.end()) return ERROR_FILE_NOT_FOUND;
  const std::string text = std::string("O:") + kMe + found->second;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(
          text.c_str(), SDDL_REVISION_1, descriptor, nullptr)) {
    return GetLastError();
  }
  return ERROR_SUCCESS;
}

DWORD FakeWrite(const char *path, PACL dacl, bool protect) {
  const std::string sddl = Test_SddlOfList(dacl, protect);
  // Recorded before the answer is chosen, so refused and ignored changes are counted as well.
  g_volume->writes.push_back(
      {path, EntriesOf(dacl), dacl == nullptr, protect, sddl});
  const bool real = !IsScratch(path);
  switch (g_volume->answer) {
    case FakeVolume::IGNORES:
      return ERROR_SUCCESS;
    case FakeVolume::WIDENS:
      // This write is already in the list: the scratch file's is number 1 and the real file's
      // first is number 2. A third, the one that puts the old list back, falls through and is
      // kept.
      if (real && g_volume->writes.size() <= 2) {
        // The first change of the real file (after the scratch file's).
        g_volume->lists[path] = "D:(A;;FA;;;WD)";
        return ERROR_SUCCESS;
      }
      break;
    case FakeVolume::REFUSES:
      if (real) return ERROR_ACCESS_DENIED;
      break;
    case FakeVolume::SKIPS_ONE:
      // Success is reported while the stored list stays as it was, so only reading it back can
      // show that the change did not take.
      if (path == g_volume->skipped) return ERROR_SUCCESS;
      break;
    case FakeVolume::KEEPS:
      break;
  }
  g_volume->lists[path] = sddl;
  return ERROR_SUCCESS;
}

bool FakeUser(std::string *sid) {
  *sid = kMe;
  return true;
}

// Knows bob and the administrators only. Everyone, Users and Authenticated Users are not found
// here, yet the tests expect those names, so they must come from the code under test and not from
// this lookup.
bool FakeName(PSID sid, std::string *name) {
  const std::string text = SidText(sid);
  if (text == kBob) {
    *name = "PC\\bob";
    return true;
  }
  if (text == ACCESS_SID_ADMINS) {
    *name = "Administrators";
    return true;
  }
  return false;
}

DWORD FakeAttributes(const char *path) {
  // Folders are looked up first because a folder has an entry in the lists as well and would
  // otherwise pass for a file.
  if (g_volume->folders.count(path) != 0) return FILE_ATTRIBUTE_DIRECTORY;
  if (g_volume->lists.count(path) != 0) return FILE_ATTRIBUTE_NORMAL;
  return INVALID_FILE_ATTRIBUTES;
}

bool FakeCreateFolder(const char *path, PSECURITY_DESCRIPTOR descriptor) {
  g_volume->createdFolders.push_back(path);
  std::string list = "D:(A;OICI;FA;;;WD)";  // what the folder above passes on
  if (descriptor != nullptr) {
    // folderLists records what was asked for, even when the volume ignores it and the folder ends
    // up with the list passed on from above. A folder asked for without a descriptor is recorded
    // as an empty text.
    list = Test_SddlOfDescriptor(descriptor);
    g_volume->folderLists.push_back(list);
    if (g_volume->answer == FakeVolume::IGNORES) list = "D:(A;OICI;FA;;;WD)";
  } else {
    g_volume->folderLists.push_back("");
  }
  g_volume->folders.insert(path);
  g_volume->lists[path] = list;
  return true;
}

bool FakeCreateFile(const char *path) {
  // An existing file is never taken over; creation fails instead.
  if (g_volume->lists.count(path) != 0) return false;
  // A new file starts open to everyone, as if by inheritance. It can therefore read back as
  // private only if the list set on it was really kept.
  g_volume->lists[path] = "D:(A;;FA;;;WD)";
  g_volume->scratch.insert(path);
  ++g_volume->scratchMade;
  return true;
}

bool FakeRemoveFile(const char *path) {
  g_volume->scratch.erase(path);
  return g_volume->lists.erase(path) != 0;
}

// Gives the direct children only: for "C:\Q" the path "C:\Q\1" yields "1", while "C:\Q\1\www1.dbf"
// is dropped for its further backslash. The names come out sorted, as the map holds them.
std::vector<std::string> FakeList(const char *folder) {
  std::vector<std::string> names;
  const std::string prefix = std::string(folder) + "\\";
  for (const auto &entry : g_volume->lists) {
    const std::string &path = entry.first;
    if (path.compare(0, prefix.size(), prefix) == 0 &&
        path.find('\\', prefix.size()) == std::string::npos) {
      names.push_back(path.substr(prefix.size()));
    }
  }
  return names;
}

DWORD FakeLastError() { return ERROR_ACCESS_DENIED; }

// Filled by position, so the order here must follow the members of AccessSystemW32.
const AccessSystemW32 kFake = {FakeFlags,        FakeRead,       FakeWrite,
                               FakeUser,         FakeName,       FakeAttributes,
                               FakeCreateFolder, FakeCreateFile, FakeRemoveFile,
                               FakeList,         FakeLastError};

// Reads a list given as text with kMe as owner, and checks on the way that the state agrees with
// the readers: private exactly when there are none.
std::vector<std::string> Readers(const std::string &sddl, AccessScope scope,
                                 bool *inherits = nullptr) {
  Sddl made(std::string("O:") + kMe + sddl);
  EXPECT_NE(made.descriptor, nullptr) << sddl;
  AccessReport report;
  Access_ReadDescriptor(made.descriptor, kMe, scope, &report);
  if (inherits != nullptr) *inherits = report.inherits;
  EXPECT_EQ(report.state,
            report.readers.empty() ? ACCESS_PRIVATE : ACCESS_SHARED);
  return report.readers;
}

class W32AccessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_volume = &volume;
    // The table that was in place is kept and put back in TearDown, so the fake volume ends with
    // the test.
    previous_ = Access_SetW32System(kFake);
  }
  void TearDown() override {
    Access_SetW32System(previous_);
    g_volume = nullptr;
  }
  // The writes to real files (not the scratch file).
  std::vector<FakeVolume::Write> RealWrites() const {
    // Most expectations are about the real files alone, and the trial on the scratch file would
    // otherwise add a write to each count.
    std::vector<FakeVolume::Write> writes;
    for (const FakeVolume::Write &write : volume.writes) {
      if (!IsScratch(write.path)) writes.push_back(write);
    }
    return writes;
  }
  FakeVolume volume;

 private:
  AccessSystemW32 previous_{};
};

TEST_F(W32AccessTest, ReadersAreNamedFromTheList) {
  const std::string me = kMe;
  // In SDDL the rights field comes before the account, so in "(A;;WD;;;BU)" WD is the right to
  // change the list, held by Users, while in "(A;;FR;;;WD)" it is Everyone. Order matters too: a
  // deny for Everyone stops Users only when it stands before the entry that allows them.
  const struct {
    const char *what;
    std::string sddl;
    AccessScope scope;
    std::vector<std::string> readers;
  } kCases[] = {
      {"private",
       "D:P(A;;FA;;;" + me + ")(A;;FA;;;SY)(A;;FA;;;BA)",
       ACCESS_SCOPE_ADMINS,
       {}},
      {"a folder for everyone",
       "D:(A;OICI;0x1200a9;;;WD)(A;;FA;;;" + me + ")",
       ACCESS_SCOPE_ADMINS,
       {"Everyone"}},
      {"users", "D:P(A;;FR;;;BU)", ACCESS_SCOPE_ADMINS, {"Users"}},
      {"authenticated users",
       "D:P(A;;GR;;;AU)",
       ACCESS_SCOPE_ADMINS,
       {"Authenticated Users"}},
      {"another user, named",
       std::string("D:P(A;;FA;;;") + kBob + ")",
       ACCESS_SCOPE_ADMINS,
       {"PC\\bob"}},
      {"another user, unknown",
       "D:P(A;;FR;;;S-1-5-21-9-9-9-1234)",
       ACCESS_SCOPE_ADMINS,
       {"S-1-5-21-9-9-9-1234"}},
      {"each reader once, in list order",
       "D:(A;;FR;;;BU)(A;;FR;;;WD)(A;;GA;;;BU)",
       ACCESS_SCOPE_ADMINS,
       {"Users", "Everyone"}},
      {"administrators outside the narrow scope",
       "D:P(A;;FA;;;BA)",
       ACCESS_SCOPE_USER,
       {"Administrators"}},
      {"the empty list", "D:P", ACCESS_SCOPE_ADMINS, {}},
      {"an entry only for new files",
       "D:P(A;OICIIO;FR;;;WD)",
       ACCESS_SCOPE_ADMINS,
       {}},
      {"writing alone", "D:P(A;;FW;;;WD)", ACCESS_SCOPE_ADMINS, {}},
      {"changing the list grants reading",
       "D:P(A;;WD;;;BU)",
       ACCESS_SCOPE_ADMINS,
       {"Users"}},
      {"a deny first stops it",
       "D:P(D;;FR;;;WD)(A;;FR;;;BU)",
       ACCESS_SCOPE_ADMINS,
       {}},
      {"a deny after it does not",
       "D:P(A;;FR;;;BU)(D;;FR;;;WD)",
       ACCESS_SCOPE_ADMINS,
       {"Users"}},
      {"owner rights, the owner being me",
       "D:P(A;;FR;;;S-1-3-4)",
       ACCESS_SCOPE_ADMINS,
       {}},
  };
  for (const auto &c : kCases) {
    EXPECT_EQ(Readers(c.sddl, c.scope), c.readers) << c.what;
  }
  // OWNER RIGHTS stands for the owner, who here is somebody else.
  Sddl owned(std::string("O:") + kBob + "D:P(A;;FR;;;S-1-3-4)");
  AccessReport report;
  // The current user is still kMe, so this entry, harmless in the table above, now names bob.
  Access_ReadDescriptor(owned.descriptor, kMe, ACCESS_SCOPE_ADMINS, &report);
  EXPECT_EQ(report.readers, std::vector<std::string>{"PC\\bob"});

  // The null list lets everyone in. (Built by hand: Wine reads the SDDL
  // for it, "D:NO_ACCESS_CONTROL", as an empty list.)
  SECURITY_DESCRIPTOR open;
  // The descriptor lives on the stack and owns no memory, so there is nothing to free. Its list is
  // marked as present but null, which differs from a list with no entries.
  InitializeSecurityDescriptor(&open, SECURITY_DESCRIPTOR_REVISION);
  SetSecurityDescriptorDacl(&open, TRUE, nullptr, FALSE);
  // The report still holds bob from the call before; expecting Everyone alone also shows that the
  // readers are replaced and not added to.
  Access_ReadDescriptor(&open, kMe, ACCESS_SCOPE_ADMINS, &report);
  EXPECT_EQ(report.readers, std::vector<std::string>{"Everyone"});

  bool inherits = false;
  // Without the P flag a list takes entries from the folder above, with it that is cut off. Both
  // lists let in only the system, so nothing but the flag differs.
  Readers("D:(A;;FA;;;SY)", ACCESS_SCOPE_ADMINS, &inherits);
  EXPECT_TRUE(inherits);
  Readers("D:P(A;;FA;;;SY)", ACCESS_SCOPE_ADMINS, &inherits);
  EXPECT_FALSE(inherits);
}

TEST_F(W32AccessTest, ReadingThroughTheSeam) {
  volume.lists["C:\\Q\\Accounts.dbf"] = "D:(A;;FR;;;WD)(A;;FR;;;BU)";
  const AccessReport report =
      Access_ReadReaders("C:\\Q\\Accounts.dbf", ACCESS_SCOPE_ADMINS);
  EXPECT_EQ(report.state, ACCESS_SHARED);
  EXPECT_EQ(report.readers, (std::vector<std::string>{"Everyone", "Users"}));
  EXPECT_TRUE(report.inherits);
  // The code returned by the failing read is passed on unchanged.
  EXPECT_EQ(Access_ReadReaders("C:\\Q\\none", ACCESS_SCOPE_ADMINS).error,
            static_cast<unsigned long>(ERROR_FILE_NOT_FOUND));
  // A FAT volume keeps no lists at all.
  volume.flags = FILE_CASE_PRESERVED_NAMES;
  // The list read a moment ago is still stored; the volume's flags alone decide the answer.
  EXPECT_EQ(
      Access_ReadReaders("C:\\Q\\Accounts.dbf", ACCESS_SCOPE_ADMINS).state,
      ACCESS_NO_LISTS);
}

TEST_F(W32AccessTest, MakePrivateAsksForExactlyThePrivateList) {
  // Entries are compared in order and field by field, so an extra account, a narrower mask or
  // another order fails the test.
  const std::vector<Entry> fileEntries = {
      {ACCESS_ALLOWED_ACE_TYPE, 0, FILE_ALL_ACCESS, kMe},
      {ACCESS_ALLOWED_ACE_TYPE, 0, FILE_ALL_ACCESS, ACCESS_SID_SYSTEM},
      {ACCESS_ALLOWED_ACE_TYPE, 0, FILE_ALL_ACCESS, ACCESS_SID_ADMINS}};
  // On a folder the entries also carry the flags that pass them on to files and folders made in it
  // later; on a file they have none.
  const BYTE inherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
  const std::vector<Entry> folderEntries = {
      {ACCESS_ALLOWED_ACE_TYPE, inherit, FILE_ALL_ACCESS, kMe},
      {ACCESS_ALLOWED_ACE_TYPE, inherit, FILE_ALL_ACCESS, ACCESS_SID_SYSTEM},
      {ACCESS_ALLOWED_ACE_TYPE, inherit, FILE_ALL_ACCESS, ACCESS_SID_ADMINS}};
  // The user scope is the same list without its last entry, the administrators.
  const std::vector<Entry> exportEntries(fileEntries.begin(),
                                         fileEntries.begin() + 2);
  const struct {
    const char *path;
    bool folder;
    AccessScope scope;
    std::vector<Entry> entries;
  } kCases[] = {
      {"C:\\Q\\1\\www1.dbf", false, ACCESS_SCOPE_ADMINS, fileEntries},
      {"C:\\Q\\1", true, ACCESS_SCOPE_ADMINS, folderEntries},
      {"C:\\Q\\1\\export.csv", false, ACCESS_SCOPE_USER, exportEntries},
  };
  for (const auto &c : kCases) {
    // The volume is shared by all cases, so the record is emptied for the counts below to hold for
    // each one alone.
    volume.writes.clear();
    volume.lists[c.path] = "D:(A;OICI;FA;;;WD)(A;;FR;;;BU)";
    if (c.folder) volume.folders.insert(c.path);
    const AccessReport report = Access_MakePrivate(c.path, c.scope);
    EXPECT_EQ(report.state, ACCESS_PRIVATE) << c.path;
    const std::vector<FakeVolume::Write> writes = RealWrites();
    // A single write to the real path: the list read back was the private one, so nothing had to
    // be put back.
    ASSERT_EQ(writes.size(), 1u) << c.path;
    EXPECT_EQ(writes[0].path, c.path);
    // Unprotected, the list would go on taking entries from the folder above, whatever it says
    // itself.
    EXPECT_TRUE(writes[0].protect) << c.path;
    EXPECT_EQ(writes[0].entries, c.entries) << c.path;
    // The scratch file was checked first, in the same folder, and is gone.
    ASSERT_EQ(volume.writes.size(), 2u);
    // A folder is tried out inside itself, a file in the folder that holds it. The first 6
    // characters of both file paths are "C:\Q\1".
    const std::string folder =
        c.folder ? c.path : std::string(c.path).substr(0, 6);
    EXPECT_EQ(volume.writes[0].path,
              folder + "\\" + std::string(ACCESS_PROBE_NAME));
    EXPECT_TRUE(volume.scratch.empty());
  }
}

TEST_F(W32AccessTest, AListThatIsNotKeptIsToldAndNeverTouchesTheFiles) {
  // FAT: no scratch file, no change.
  volume.lists["C:\\Q\\1"] = "D:(A;OICI;FA;;;WD)";
  volume.folders.insert("C:\\Q\\1");
  volume.lists["C:\\Q\\1\\www1.dbf"] = "D:(A;;FA;;;WD)";
  volume.flags = FILE_CASE_PRESERVED_NAMES;
  AccessReport report =
      Access_MakeFolderPrivate("C:\\Q\\1", ACCESS_SCOPE_ADMINS);
  EXPECT_EQ(report.state, ACCESS_NO_LISTS);
  // RealWrites would hide a write to the scratch file, so the full record is checked here.
  EXPECT_TRUE(volume.writes.empty());
  EXPECT_EQ(volume.scratchMade, 0);

  // Success answered, nothing kept (as Wine does): only the scratch file is
  // ever changed, so the real files' lists (and Unix modes) stay as found.
  volume.flags = FILE_PERSISTENT_ACLS;
  volume.answer = FakeVolume::IGNORES;
  report = Access_MakeFolderPrivate("C:\\Q\\1", ACCESS_SCOPE_ADMINS);
  EXPECT_EQ(report.state, ACCESS_NO_LISTS);
  EXPECT_TRUE(RealWrites().empty());
  // One trial serves the whole folder, although there are two paths to change, and the earlier
  // call on the volume without lists added none.
  EXPECT_EQ(volume.scratchMade, 1);
  EXPECT_TRUE(volume.scratch.empty());
  EXPECT_EQ(volume.lists["C:\\Q\\1\\www1.dbf"], "D:(A;;FA;;;WD)");
  EXPECT_EQ(Access_PrivateFailureText("alice", report),
            "The files of alice could not be made private: their file system "
            "keeps no access lists.");
}

TEST_F(W32AccessTest, AReadBackThatDoesNotHoldIsToldNotCalledDone) {
  volume.answer = FakeVolume::SKIPS_ONE;
  // The list this file keeps is the one set on it below, so Everyone and Users, in that order, are
  // the names the failure text has to give.
  volume.skipped = "C:\\Q\\1\\bank1.dbf";
  volume.lists["C:\\Q\\1"] = "D:(A;OICI;FA;;;WD)";
  volume.folders.insert("C:\\Q\\1");
  volume.lists["C:\\Q\\1\\www1.dbf"] = "D:(A;;FA;;;WD)";
  volume.lists["C:\\Q\\1\\bank1.dbf"] = "D:(A;;FR;;;WD)(A;;FR;;;BU)";
  volume.lists["C:\\Q\\1\\notes1.dbf"] = "D:(A;;FA;;;WD)";
  const AccessReport report =
      Access_MakeFolderPrivate("C:\\Q\\1", ACCESS_SCOPE_ADMINS);
  EXPECT_EQ(report.state, ACCESS_SHARED);
  // The report for the folder is that of the entry that failed, not of the folder itself, which
  // did become private.
  EXPECT_EQ(report.path, "C:\\Q\\1\\bank1.dbf");
  EXPECT_EQ(Access_PrivateFailureText("alice", report),
            "The files of alice could not be made private: Everyone and Users "
            "can still read them.");
  // Every entry was still tried; the others hold.
  EXPECT_EQ(RealWrites().size(), 4u);
  EXPECT_EQ(
      Access_ReadReaders("C:\\Q\\1\\notes1.dbf", ACCESS_SCOPE_ADMINS).state,
      ACCESS_PRIVATE);
}

// Traced: the private list is kept on the scratch file, the real file answers the same request
// with full access for everyone, and a second write returns it to the list it was found with.
TEST_F(W32AccessTest, AWiderAnswerIsPutBack) {
  const std::string found = "D:(A;;FR;;;BU)";
  volume.answer = FakeVolume::WIDENS;
  volume.lists["C:\\Q\\Master.dbf"] = found;
  const AccessReport report =
      Access_MakePrivate("C:\\Q\\Master.dbf", ACCESS_SCOPE_ADMINS);
  const std::vector<FakeVolume::Write> writes = RealWrites();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].entries.size(), 3u);   // the private list asked for
  // Compared in normal form, because the write is recorded in the system's spelling and not in the
  // test's.
  EXPECT_EQ(writes[1].sddl, Normal(found));  // then the old one, as it was
  // Putting the list back as protected would cut the file off from the folder above, which it was
  // not before.
  EXPECT_FALSE(writes[1].protect);
  EXPECT_EQ(Normal(volume.lists["C:\\Q\\Master.dbf"]), Normal(found));
  EXPECT_EQ(report.state, ACCESS_SHARED);
  // Users come from the restored list. Everyone had access only under the wider answer and must
  // not be named any more.
  EXPECT_EQ(report.readers, std::vector<std::string>{"Users"});
}

TEST_F(W32AccessTest, ARefusalChangesNothingAndSaysWhatIsAllowed) {
  volume.answer = FakeVolume::REFUSES;
  volume.lists["C:\\Q\\1\\www1.dbf"] = std::string("D:P(A;;FR;;;") + kBob + ")";
  const AccessReport report =
      Access_MakePrivate("C:\\Q\\1\\www1.dbf", ACCESS_SCOPE_ADMINS);
  // The refused write left the old list in place, so writing it again would serve nothing.
  EXPECT_EQ(RealWrites().size(), 1u);  // no second write to put anything back
  EXPECT_EQ(report.state, ACCESS_SHARED);
  EXPECT_EQ(Access_PrivateFailureText("alice", report),
            "The files of alice could not be made private: PC\\bob can still "
            "read them.");
  // A list that cannot even be read is not written blind.
  volume.writes.clear();
  const AccessReport gone =
      Access_MakePrivate("C:\\Q\\1\\gone.dbf", ACCESS_SCOPE_ADMINS);
  // FakeRead does not find the path, so there is no old list to return to if the change went
  // wrong, and none may be tried.
  EXPECT_EQ(gone.state, ACCESS_UNKNOWN);
  EXPECT_TRUE(RealWrites().empty());
}

TEST_F(W32AccessTest, ANewFolderIsMadeWithThePrivateList) {
  // The parent has to be there, since the scratch file is tried in it before the new folder
  // exists.
  volume.folders.insert("C:\\Q");
  volume.lists["C:\\Q"] = "D:(A;OICI;FA;;;WD)";
  AccessReport report =
      Access_CreatePrivateFolder("C:\\Q\\2", ACCESS_SCOPE_ADMINS);
  EXPECT_EQ(report.state, ACCESS_PRIVATE);
  ASSERT_EQ(volume.createdFolders, std::vector<std::string>{"C:\\Q\\2"});
  // The list is handed over with the creation itself, so there is no moment in which the folder
  // stands with what the parent passes on.
  EXPECT_EQ(volume.folderLists[0],
            Normal(Access_PrivateSddl(kMe, ACCESS_SCOPE_ADMINS, true)));

  // Where lists are not kept, the folder is made plain and that is told.
  volume.answer = FakeVolume::IGNORES;
  report = Access_CreatePrivateFolder("C:\\Q\\3", ACCESS_SCOPE_ADMINS);
  EXPECT_EQ(report.state, ACCESS_NO_LISTS);
  ASSERT_EQ(volume.folderLists.size(), 2u);
  // The empty text stands for a creation without a descriptor: a list the volume would not keep
  // was not even asked for.
  EXPECT_EQ(volume.folderLists[1], "");
  EXPECT_TRUE(volume.folders.count("C:\\Q\\3") != 0);
}

// The system's own calls on a real file. Under Wine, which answers success
// and keeps no list (setting one also rewrites the file's Unix mode), the
// file must be left exactly as found; on Windows it must become private.
bool UnderWine() {
  // Wine's own ntdll exports this function and the one of Windows does not. The module is loaded
  // in every process, so its handle is there without loading anything.
  return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") !=
         nullptr;
}

std::vector<std::string> g_realWrites;
// Notes the path and passes the call on. It must go to the system's own table and not to the
// installed one, which holds this very function and would call it without end.
DWORD RecordingWrite(const char *path, PACL dacl, bool protect) {
  g_realWrites.push_back(path);
  return Access_W32System().writeList(path, dacl, protect);
}

// The list as text, through the system's own read call even while another table is installed. Only
// the list is converted, not the owner.
std::string ListOf(const std::string &path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (Access_W32System().readList(path.c_str(), &descriptor) != 0) return "?";
  char *text = nullptr;
  ConvertSecurityDescriptorToStringSecurityDescriptorA(
      descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr);
  // Copied before both buffers are released; LocalFree accepts the null pointer that a failed
  // conversion leaves.
  std::string result = text != nullptr ? text : "?";
  LocalFree(text);
  LocalFree(descriptor);
  return result;
}

TEST(W32AccessSystem, ARealFileIsMadePrivateOrLeftAsFound) {
  TempDir dir;
  const std::string path = dir.file("www1.dbf");
  ASSERT_TRUE(WriteFileBytes(path, "x"));
  // Taken before the change, because under Wine the list and attributes afterwards are compared
  // with these.
  const std::string before = ListOf(path);
  const DWORD attributesBefore = GetFileAttributesA(path.c_str());
  AccessSystemW32 recording = Access_W32System();
  recording.writeList = RecordingWrite;
  g_realWrites.clear();
  const AccessSystemW32 previous = Access_SetW32System(recording);
  const AccessReport report = Access_MakePrivate(path, ACCESS_SCOPE_ADMINS);
  // Put back before the first check, so a failing expectation cannot leave the recording table
  // installed for other tests.
  Access_SetW32System(previous);
  // The scratch file must be gone on both systems, whether or not the list was kept.
  EXPECT_EQ(GetFileAttributesA((dir.path() + ACCESS_PROBE_NAME).c_str()),
            INVALID_FILE_ATTRIBUTES);
  if (UnderWine()) {
    EXPECT_EQ(report.state, ACCESS_NO_LISTS);
    // Writes to the scratch file are expected here; only one to the real path would be wrong,
    // since it would change the Unix mode even though no list is kept.
    for (const std::string &written : g_realWrites) {
      EXPECT_NE(written, path) << "the real file's list (and mode) changed";
    }
    EXPECT_EQ(ListOf(path), before);
    EXPECT_EQ(GetFileAttributesA(path.c_str()), attributesBefore);
  } else {
    EXPECT_EQ(report.state, ACCESS_PRIVATE);
    // Reads the file again through the system instead of relying on the state the call reported.
    EXPECT_TRUE(Access_ReadReaders(path, ACCESS_SCOPE_ADMINS).readers.empty());
  }
}

}  // namespace
#endif
