// A picture of the main window with each section's page on it, kept as an
// artefact of the run (screenshots/page_<stem>.bmp beside the test program)
// for a person to look at, and checked against the live window.
#include "tests/gui/pages_fixture.h"

#include <commctrl.h>

TEST_F(PagesTest, ScreenshotOfEveryPage) {
  ShowWindow(MainWindow, SW_SHOW);
  SetForegroundWindow(MainWindow);
  for (const SectionInfo &row : SECTIONS) {
    const SectionCode code = row.code;
    const SectionInfo *info = Section_Info(code);
    PageRecord record = {{"KEYWORD", std::string("Sample ") + info->title}};
    const PageLayout *layout = Page_Layout(code);
    for (int i = 0; i < layout->count; ++i) {
      const PageBinding &b = layout->bindings[i];
      record[b.field] = b.scrambled ? Text_Scramble("secret", ACCOUNT)
                        : b.memo    ? "A note,\r\non two lines."
                                    : std::string("sample ") + b.field;
    }
    Seed(code, {record});
    HidePasswords = code == '[' ? 1 : 0;  // one page shows the mask
    Section_Activate(code);
    SendMessageA(Toolbar, TB_CHECKBUTTON, code, MAKELONG(1, 0));
    const std::string path =
        Gui_SaveScreenshot(MainWindow, std::string("page_") + info->stem);
    EXPECT_NE(path, "") << info->stem;
    // The kept picture is the window as it stands.
    std::string why;
    EXPECT_TRUE(Gui_ScreenshotMatches(path, MainWindow, &why))
        << info->stem << ": " << why;
    Section_Deactivate(code);
    SendMessageA(Toolbar, TB_CHECKBUTTON, code, MAKELONG(0, 0));
  }
  HidePasswords = 0;
  CurrentSection = SECTION_NONE;
}
