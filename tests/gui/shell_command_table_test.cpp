// The command table against the resources it needs: a row without its menu
// item, its accelerator or its toolbar button would run, or be greyed, or
// show a tip, for a command the person cannot reach as the menu says.
#include "app/commands_win.h"
#include "app/main_window_win.h"
#include "base/app_windows_win.h"
#include "resources/resource.h"
#include "sections/section_catalog.h"
#include "tests/gui/gui_support.h"

#include <commctrl.h>

#include <map>
#include <string>
#include <vector>

namespace {

class ShellCommandTable : public GuiTest {};

// An accelerator as a menu names it: "Ctrl+N", "F1".
std::string KeyName(const ACCEL &key) {
  std::string name = (key.fVirt & FCONTROL) != 0 ? "Ctrl+" : "";
  if (key.key >= VK_F1 && key.key <= VK_F24)
    name += "F" + std::to_string(key.key - VK_F1 + 1);
  else
    name += static_cast<char>(key.key);
  return name;
}

// Table 145 as command id to key.
std::map<int, std::string> AcceleratorKeys() {
  std::map<int, std::string> keys;
  HACCEL table =
      LoadAcceleratorsA(AppInstance, MAKEINTRESOURCEA(IDR_MAIN_ACCELERATORS));
  const int count = CopyAcceleratorTableA(table, nullptr, 0);
  std::vector<ACCEL> entries(static_cast<size_t>(count > 0 ? count : 0));
  if (count > 0) CopyAcceleratorTableA(table, entries.data(), count);
  for (const ACCEL &entry : entries) keys[entry.cmd] = KeyName(entry);
  return keys;
}

std::string MenuText(int id) {
  char text[128] = {};
  GetMenuStringA(GetMenu(MainWindow), static_cast<UINT>(id), text, sizeof text,
                 MF_BYCOMMAND);
  return text;
}

TEST_F(ShellCommandTable, EveryRowHasItsMenuItemKeyAndButton) {
  std::map<int, std::string> keys = AcceleratorKeys();
  ASSERT_FALSE(keys.empty());
  for (size_t i = 0; i < COMMAND_COUNT; ++i) {
    const CommandRow &row = COMMANDS[i];
    SCOPED_TRACE("command " + std::to_string(row.id));
    EXPECT_NE(GetMenuState(GetMenu(MainWindow), static_cast<UINT>(row.id),
                           MF_BYCOMMAND),
              static_cast<UINT>(-1));
    if (row.keys != nullptr) {
      EXPECT_EQ(keys[row.id], row.keys);
      const std::string text = MenuText(row.id);
      const std::string shown = std::string("\t") + row.keys;
      EXPECT_EQ(text.substr(text.size() - std::min(text.size(), shown.size())),
                shown);
    } else {
      EXPECT_EQ(keys.count(row.id), 0u);
    }
    if (row.button.id != 0) {
      EXPECT_NE(SendMessageA(Toolbar, TB_COMMANDTOINDEX, row.button.id, 0), -1);
      ASSERT_NE(row.button.tip, nullptr);
      EXPECT_STREQ(Main_TooltipFor(static_cast<UINT_PTR>(row.button.id)),
                   row.button.tip);
    }
    keys.erase(row.id);
  }
  // The rest of the table: the Navigation commands, F2 to F10.
  for (const SectionInfo &info : SECTIONS)
    EXPECT_EQ(keys.erase(info.navCommand), 1u);
  EXPECT_TRUE(keys.empty()) << keys.begin()->first;
}

}  // namespace
