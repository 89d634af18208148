// The registry beside account directories it no longer records: a new
// account never receives the id of a directory that is there already.
#include "accounts/registry.h"

#include "base/app_paths.h"
#include "base/ui_seam.h"
#include "tests/core/registry_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class RegistryLeftoverTest : public ProgramDirTest {
 protected:
  void MakeAccountDirectory(AccountId id) {
    std::string path;
    ASSERT_TRUE(App_AccountDirectory(id, &path));
    ASSERT_TRUE(App_CreateDirectory(path.c_str()));
  }
};

TEST_F(RegistryLeftoverTest, NextIdPassesOverDirectoriesOfLostAccounts) {
  ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_CREATED);
  ASSERT_TRUE(Accounts_AddRecord("Alice", "p", 1));
  // Accounts 2 and 3 left their directories, and neither a record nor
  // Master.dbf recalls them.
  MakeAccountDirectory(2);
  MakeAccountDirectory(3);
  EXPECT_EQ(Master_PeekNextId(), 4);
  EXPECT_EQ(Master_NextId(), 4);
  // A directory above the next id does not matter.
  MakeAccountDirectory(9);
  EXPECT_EQ(Master_NextId(), 5);
  EXPECT_TRUE(Ui_RecordedMessages().empty());
}

TEST_F(RegistryLeftoverTest, NoIdWhenOnlyDirectoriesRemainUpTo9999) {
  ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_CREATED);
  ASSERT_TRUE(Accounts_AddRecord("Zed", "p", 9998));
  MakeAccountDirectory(9999);
  EXPECT_EQ(Master_PeekNextId(), 0);
  EXPECT_TRUE(Ui_RecordedMessages().empty());
  EXPECT_EQ(Master_NextId(), 0);
  EXPECT_EQ(Ui_RecordedMessages().size(), 1u);
}

}  // namespace
