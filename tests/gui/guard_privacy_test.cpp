// Who can read an account's files, through a seam that plays a Windows
// volume with access lists (tests record every list asked for, and which
// path it was asked for): a new account's folder made private before its
// tables; Options naming who else can read the account's files and the
// shared ones; "Make private to me" setting exactly the private list on the
// folder and every file and telling a read-back that does not hold; and the
// system's own calls, which under Wine keep no list and must leave every
// file (and its Unix mode) as found.
#include <windows.h>

#include <aclapi.h>
#include <sddl.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "accounts/account_dialogs_win.h"
#include "accounts/registry.h"
#include "base/file_access.h"
#include "base/file_access_w32.h"
#include "tests/access_lists_win.h"
#include "tests/gui/accounts_support.h"
#include "tests/gui/guard_support.h"

namespace {

using Texts = std::vector<std::string>;

const char kMe[] = "S-1-5-21-1-2-3-1000";
const char kBob[] = "S-1-5-21-1-2-3-1001";
// What the volume gives a file nobody set a list on: its owner and SYSTEM.
const char kOwnerOnly[] = "D:(A;;FA;;;S-1-5-21-1-2-3-1000)(A;;FA;;;SY)";
// The private lists, as the system writes them back.
const char kPrivateFolder[] =
    "D:P(A;OICI;FA;;;S-1-5-21-1-2-3-1000)(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)";
const char kPrivateFile[] =
    "D:P(A;;FA;;;S-1-5-21-1-2-3-1000)(A;;FA;;;SY)(A;;FA;;;BA)";

std::string Lower(std::string text) {
  for (char &c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool EndsWith(const std::string &text, const std::string &end) {
  return text.size() >= end.size() &&
         Lower(text.substr(text.size() - end.size())) == Lower(end);
}

bool IsProbe(const std::string &path) {
  return EndsWith(path, ACCESS_PROBE_NAME);
}

// The volume the seam plays. Files and folders are the real ones (the
// program's tables are made on the disk); their lists are the volume's.
struct FakeVolume {
  enum Answer {
    KEEPS,        // a list set is the list read back
    IGNORES_REAL  // the scratch file keeps its list, the real files do not
  } answer = KEEPS;
  DWORD flags = FILE_PERSISTENT_ACLS;
  // The list of a path nobody set one on.
  std::string (*listOf)(const std::string &path) = nullptr;
  std::map<std::string, std::string> set;  // lists set, by lower-case path
  struct Made {
    std::string path;
    std::string list;
    bool existed;
  };
  std::vector<Made> folders;  // every folder made, with its list
  struct Write {
    std::string path;
    std::string list;
  };
  std::vector<Write> writes;  // every list set on a real file or folder
};
FakeVolume *g_volume = nullptr;
AccessSystemW32 g_real{};

std::string DefaultList(const std::string &) { return kOwnerOnly; }

bool FakeFlags(const char *, DWORD *flags) {
  *flags = g_volume->flags;
  return true;
}

DWORD FakeRead(const char *path, PSECURITY_DESCRIPTOR *descriptor) {
  if (g_real.attributes(path) == INVALID_FILE_ATTRIBUTES)
    return ERROR_FILE_NOT_FOUND;
  const auto found = g_volume->set.find(Lower(path));
  const std::string list = found != g_volume->set.end() ? found->second
                           : g_volume->listOf != nullptr
                               ? g_volume->listOf(path)
                               : DefaultList(path);
  const std::string text = std::string("O:") + kMe + list;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(
          text.c_str(), SDDL_REVISION_1, descriptor, nullptr))
    return GetLastError();
  return ERROR_SUCCESS;
}

DWORD FakeWrite(const char *path, PACL dacl, bool protect) {
  const std::string list = Test_SddlOfList(dacl, protect);
  if (!IsProbe(path)) g_volume->writes.push_back({path, list});
  if (g_volume->answer == FakeVolume::KEEPS || IsProbe(path))
    g_volume->set[Lower(path)] = list;
  return ERROR_SUCCESS;
}

bool FakeUser(std::string *sid) {
  *sid = kMe;
  return true;
}

bool FakeName(PSID sid, std::string *name) {
  char *text = nullptr;
  if (!ConvertSidToStringSidA(sid, &text)) return false;
  const bool bob = std::string(text) == kBob;
  LocalFree(text);
  if (bob) *name = "PC\\bob";
  return bob;
}

bool FakeCreateFolder(const char *path, PSECURITY_DESCRIPTOR descriptor) {
  const bool existed = g_real.attributes(path) != INVALID_FILE_ATTRIBUTES;
  const std::string list =
      descriptor != nullptr ? Test_SddlOfDescriptor(descriptor) : "";
  g_volume->folders.push_back({path, list, existed});
  if (!g_real.createFolder(path, nullptr)) return false;
  if (g_volume->answer == FakeVolume::KEEPS && !list.empty())
    g_volume->set[Lower(path)] = list;
  return true;
}

DWORD FakeAttributes(const char *path) { return g_real.attributes(path); }
bool FakeCreateFile(const char *path) { return g_real.createFile(path); }
bool FakeRemoveFile(const char *path) {
  g_volume->set.erase(Lower(path));
  return g_real.removeFile(path);
}
std::vector<std::string> FakeList(const char *folder) {
  return g_real.listFolder(folder);
}
DWORD FakeLastError() { return ERROR_ACCESS_DENIED; }

const AccessSystemW32 kFake = {FakeFlags,        FakeRead,       FakeWrite,
                               FakeUser,         FakeName,       FakeAttributes,
                               FakeCreateFolder, FakeCreateFile, FakeRemoveFile,
                               FakeList,         FakeLastError};

// The texts of the Options group as it shows them.
struct OptionsShown {
  std::string readers;
  std::string shared;
  bool canMakePrivate = false;
};

OptionsShown ReadOptions(HWND d) {
  return {Gui_ItemText(d, IDC_OPTIONS_READERS),
          Gui_ItemText(d, IDC_OPTIONS_SHARED_READERS),
          IsWindowEnabled(GetDlgItem(d, IDC_OPTIONS_MAKE_PRIVATE)) != FALSE};
}

class PrivacyTest : public AccountsTest {
 protected:
  void SetUp() override {
    AccountsTest::SetUp();
    g_volume = &volume;
    g_real = Access_SetW32System(kFake);
    StartFirstRun("Alice", "secret");
    ASSERT_EQ(CurrentAccount, 1);
    Gui_ClearSeen();
  }
  void TearDown() override {
    AccountsTest::TearDown();
    Access_SetW32System(g_real);
    g_volume = nullptr;
  }
  // The real paths the account's folder holds, the folder first.
  std::vector<std::string> AccountPaths(AccountId id) {
    const std::string folder = AccountDir(id);
    std::vector<std::string> paths = {folder};
    for (const std::string &name : g_real.listFolder(folder.c_str()))
      paths.push_back(folder + "\\" + name);
    return paths;
  }
  // Opens Options, clicks "Make private to me" (answering a message under
  // caption when one is named) and returns what the group then shows.
  OptionsShown MakePrivate(const std::string &caption = "") {
    DialogAction click;
    click.caption = "Options";
    click.button = IDC_OPTIONS_MAKE_PRIVATE;
    Gui_Expect(click);
    if (!caption.empty()) Gui_ExpectMessage(caption);
    OptionsShown after;
    Guard_InOptions([&after](HWND d) { after = ReadOptions(d); });
    return after;
  }
  FakeVolume volume;
};

// A new account's folder is made with the private list (protected, the
// three entries passed on to what is made in it) before any table is in
// it; the tables are then made in it.
TEST_F(PrivacyTest, ANewAccountsFolderIsMadePrivateBeforeItsTables) {
  ASSERT_FALSE(volume.folders.empty());
  EXPECT_EQ(volume.folders[0].path, AccountDir(1));
  EXPECT_EQ(volume.folders[0].list, kPrivateFolder);
  EXPECT_FALSE(volume.folders[0].existed);
  volume.folders.clear();
  ASSERT_EQ(CreateAccount("Bob", "bob-pw"), 2);
  ASSERT_EQ(volume.folders.size(), 1u);
  EXPECT_EQ(volume.folders[0].path, AccountDir(2));
  EXPECT_EQ(volume.folders[0].list, kPrivateFolder);
  for (const std::string &file : SectionTableFiles(2))
    EXPECT_TRUE(Path_IsFile(AccountDir(2) + "\\" + file)) << file;
  EXPECT_TRUE(Gui_MessageTexts().empty());
}

// A list made with the folder that does not read back private is told;
// the account is made all the same (its folder keeps what it inherits).
TEST_F(PrivacyTest, ANewFolderWhoseListDoesNotHoldIsTold) {
  volume.answer = FakeVolume::IGNORES_REAL;
  volume.listOf = [](const std::string &) -> std::string {
    return "D:(A;;FA;;;S-1-5-21-1-2-3-1000)(A;;FR;;;WD)";
  };
  DialogAction create;
  create.caption = "New User Account";
  create.texts = {{IDC_NEW_USER_NAME, "Bob"},
                  {IDC_NEW_PASSWORD, "bob-pw"},
                  {IDC_NEW_VERIFY, "bob-pw"}};
  Gui_Expect(create);
  Gui_ExpectMessage("New User Account");  // over the dialog
  RunDialog(IDD_NEW_ACCOUNT, NewAccountDialog);
  EXPECT_EQ(Account_LastCreated(), 2);
  EXPECT_EQ(Gui_MessageTexts(),
            Texts{"The files of Bob could not be made private: Everyone can "
                  "still read them."});
  EXPECT_TRUE(Account_Exists(2));
}

// Options names who besides the user can read the account's folder and
// files, and, apart, the files every account shares; "Make private to me"
// is offered only when there is something it can do.
TEST_F(PrivacyTest, OptionsTellsWhoCanReadTheFiles) {
  struct Case {
    const char *name;
    std::string (*listOf)(const std::string &path);
    DWORD flags;
    OptionsShown shown;
  };
  const Case cases[] = {
      {"private",
       DefaultList,
       FILE_PERSISTENT_ACLS,
       {"Only you, SYSTEM and the Administrators can read them.", "", false}},
      {"shared",
       [](const std::string &path) -> std::string {
         if (EndsWith(path, "\\1"))
           return std::string(kOwnerOnly) + "(A;;FR;;;WD)(A;;FR;;;BU)";
         if (EndsWith(path, ".fpt"))
           return std::string(kOwnerOnly) + "(A;;FR;;;" + kBob + ")";
         if (EndsWith(path, "accounts.dbf"))
           return std::string(kOwnerOnly) + "(A;;FR;;;AU)";
         return kOwnerOnly;
       },
       FILE_PERSISTENT_ACLS,
       {"Everyone, Users and PC\\bob can read them, besides you, SYSTEM and "
        "the Administrators.",
        "The files every account shares can be read by Authenticated "
        "Users too (see Help).",
        true}},
      {"no lists",
       DefaultList,
       0,
       {"Their file system keeps no access lists: whoever can open the "
        "folder can read them.",
        "", false}}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    volume.set.clear();  // every list as the case gives it
    volume.listOf = c.listOf;
    volume.flags = c.flags;
    OptionsShown shown;
    std::string shot = std::string("guard_options_") + c.name;
    std::replace(shot.begin(), shot.end(), ' ', '_');
    Guard_InOptions([&shown, &shot](HWND d) {
      shown = ReadOptions(d);
      Gui_SaveScreenshot(d, shot);
    });
    EXPECT_EQ(shown.readers, c.shown.readers);
    EXPECT_EQ(shown.shared, c.shown.shared);
    EXPECT_EQ(shown.canMakePrivate, c.shown.canMakePrivate);
  }
  EXPECT_TRUE(volume.writes.empty()) << "reading changed a list";
}

// "Make private to me" sets exactly the private list on the folder and on
// every file in it, and on nothing else; the group then says so.
TEST_F(PrivacyTest, MakePrivateSetsThePrivateListOnTheFolderAndEveryFile) {
  volume.listOf = [](const std::string &) -> std::string {
    return std::string(kOwnerOnly) + "(A;;FR;;;WD)";
  };
  const OptionsShown after = MakePrivate();
  EXPECT_TRUE(Gui_MessageTexts().empty());
  EXPECT_EQ(after.readers,
            "Only you, SYSTEM and the Administrators can read them.");
  EXPECT_FALSE(after.canMakePrivate);
  std::vector<std::string> written;
  for (const FakeVolume::Write &write : volume.writes) {
    written.push_back(Lower(write.path));
    EXPECT_EQ(write.list,
              write.path == AccountDir(1) ? kPrivateFolder : kPrivateFile)
        << write.path;
  }
  std::vector<std::string> expected;
  for (const std::string &path : AccountPaths(1))
    expected.push_back(Lower(path));
  std::sort(written.begin(), written.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(written, expected);
  EXPECT_GT(expected.size(), 1u);
}

// A list that the volume takes but does not keep is never called private:
// the person is told what it still allows.
TEST_F(PrivacyTest, AReadBackThatDoesNotHoldIsTold) {
  volume.answer = FakeVolume::IGNORES_REAL;
  volume.listOf = [](const std::string &) -> std::string {
    return std::string(kOwnerOnly) + "(A;;FR;;;WD)";
  };
  const OptionsShown after = MakePrivate("Make Private");
  EXPECT_EQ(Gui_MessageTexts(),
            Texts{"The files of Alice could not be made private: Everyone "
                  "can still read them."});
  EXPECT_EQ(after.readers,
            "Everyone can read them, besides you, SYSTEM and the "
            "Administrators.");
  EXPECT_TRUE(after.canMakePrivate);
}

// The system's own calls. Wine takes a list and keeps none (its lists are
// made from the Unix mode, and setting one rewrites the mode): the program
// finds that out on a scratch file, says so, and never sets a list on the
// account's folder or files, which keep the lists (so the modes) they had.
// On Windows the files become private.
TEST_F(PrivacyTest, TheSystemsOwnCallsLeaveFilesAsFoundWhereNoListIsKept) {
  static std::vector<std::string> realWrites;
  realWrites.clear();
  AccessSystemW32 recording = g_real;
  recording.writeList = [](const char *path, PACL dacl, bool protect) {
    if (!IsProbe(path)) realWrites.push_back(path);
    return g_real.writeList(path, dacl, protect);
  };
  Access_SetW32System(recording);
  std::map<std::string, std::string> before;
  for (const std::string &path : AccountPaths(1)) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(g_real.readList(path.c_str(), &descriptor), 0u) << path;
    before[path] = Test_SddlOfDescriptor(descriptor);
    LocalFree(descriptor);
  }
  const OptionsShown after =
      MakePrivate(Guard_UnderWine() ? "Make Private" : "");
  if (!Guard_UnderWine()) {
    EXPECT_EQ(after.readers,
              "Only you, SYSTEM and the Administrators can read them.");
    return;
  }
  EXPECT_EQ(Gui_MessageTexts(),
            Texts{"The files of Alice could not be made private: their file "
                  "system keeps no access lists."});
  EXPECT_TRUE(realWrites.empty());
  for (const auto &entry : before) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(g_real.readList(entry.first.c_str(), &descriptor), 0u);
    EXPECT_EQ(Test_SddlOfDescriptor(descriptor), entry.second) << entry.first;
    LocalFree(descriptor);
  }
  EXPECT_FALSE(Path_IsFile(AppFile(ACCESS_PROBE_NAME)));
  EXPECT_FALSE(Path_IsFile(AccountDir(1) + "\\" + ACCESS_PROBE_NAME));
}

}  // namespace
