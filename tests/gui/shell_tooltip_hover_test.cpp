// The real tooltip of a toolbar button: the pointer rests on the button and
// the tooltip window shows the text the main window supplied.
#include "base/app_state.h"
#include "tests/gui/shell_test_helpers.h"

#include <string>

namespace {

class ShellTooltipHover : public GuiTest {};

std::string TooltipShownFor(int commandId) {
  HWND tips =
      reinterpret_cast<HWND>(SendMessageA(Toolbar, TB_GETTOOLTIPS, 0, 0));
  SetForegroundWindow(MainWindow);
  Gui_Pump(50);
  // Away first, so the tooltip takes the button afresh.
  SetCursorPos(0, 0);
  Gui_Pump(300);
  LRESULT index = SendMessageA(Toolbar, TB_COMMANDTOINDEX, commandId, 0);
  RECT r = {};
  SendMessageA(Toolbar, TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
  POINT at = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  ClientToScreen(Toolbar, &at);
  SetCursorPos(at.x, at.y);
  Gui_PumpUntil([&] { return IsWindowVisible(tips) != 0; }, 3000);
  std::string text = IsWindowVisible(tips) ? Gui_WindowText(tips) : "";
  SetCursorPos(0, 0);
  Gui_PumpUntil([&] { return IsWindowVisible(tips) == 0; }, 2000);
  return text;
}

TEST_F(ShellTooltipHover, TheCreditCardButtonShowsItsTipUnlessTipsAreHidden) {
  HideTips = 0;
  EXPECT_EQ(TooltipShownFor(88), "Credit Cards");
  HideTips = 1;
  EXPECT_EQ(TooltipShownFor(88), "");
  // And the tip comes back with the option, so the empty answer above was
  // the option's doing.
  HideTips = 0;
  EXPECT_EQ(TooltipShownFor(87), "E-mail accounts and access information");
}

}  // namespace
