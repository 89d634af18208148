// The harness itself: scripted answers reach message boxes and dialogs
// shown from the GUI thread, and unasked ones are noted and dismissed.
#include "tests/gui/gui_support.h"

#include "base/app_windows_win.h"

TEST(ShellHarness, AnswersMessageBoxesInOrderAndReadsTheirText) {
  Gui_ResetAnswerer();
  Gui_ExpectMessage("First", IDNO);
  Gui_ExpectMessage("Error", IDOK);
  int first = MessageBoxA(nullptr, "Question one?", "First", MB_YESNO);
  int second = MessageBoxA(nullptr, "Something failed.", nullptr, MB_OK);
  EXPECT_EQ(first, IDNO);
  EXPECT_EQ(second, IDOK);
  EXPECT_EQ(Gui_PendingActions(), 0u);
  ASSERT_EQ(Gui_Seen().size(), 2u);
  EXPECT_EQ(Gui_Seen()[0].text, "Question one?");
  EXPECT_EQ(Gui_Seen()[1].caption, "Error");
  EXPECT_EQ(Gui_Seen()[1].text, "Something failed.");
  Gui_ResetAnswerer();
}

TEST(ShellHarness, DismissesAnUnaskedMessageBoxAndNotesIt) {
  Gui_ResetAnswerer();
  int answer =
      MessageBoxA(nullptr, "Nobody expects this.", "Surprise", MB_OKCANCEL);
  EXPECT_EQ(answer, IDCANCEL);
  ASSERT_EQ(Gui_Seen().size(), 1u);
  EXPECT_FALSE(Gui_Seen()[0].expected);
  EXPECT_EQ(Gui_Seen()[0].text, "Nobody expects this.");
  Gui_ResetAnswerer();
}
