// Edit, Password Report on a fixture account: weak, reused, login-equal
// and breached passwords and a reused PIN, the most severe first; an
// account without findings and one without passwords; the jump to a record
// by Enter and by a double click, after the shown page was stored; the
// breach list chosen, refused, forgotten and kept per account; and nothing
// written to disk by the report.
#include "extras/breach_setting.h"
#include "extras/password_report_win.h"
#include "extras/sha1.h"
#include "resources/resource.h"
#include "sections/section_state.h"
#include "sections/section_tables.h"
#include "storage/scramble.h"
#include "tests/gui/pages_fixture.h"
#include "tests/gui/shell_test_helpers.h"
#include "tests/section_seed.h"

#include <commctrl.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

const char kCaption[] = "Password Report";
const char kLogin[] = "Login#Pass99";

using Fields = SeedFields;

// One line of the report's list: section, keyword, kind, findings.
struct Line {
  std::string section, keyword, kind, findings;
};

std::string HashOf(const std::string &password) {
  unsigned char digest[SHA1_DIGEST_SIZE];
  EXPECT_TRUE(Sha1_Digest(password.data(), password.size(), digest));
  return Sha1_Hex(digest);
}

bool WriteFile(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

std::string ReadFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file below dir (ending with a backslash) with its bytes.
void ReadTree(const std::string &dir, std::map<std::string, std::string> *out) {
  WIN32_FIND_DATAA found;
  HANDLE h = FindFirstFileA((dir + "*").c_str(), &found);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    if (name == "." || name == "..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      ReadTree(dir + name + "\\", out);
    else
      (*out)[dir + name] = ReadFile(dir + name);
  } while (FindNextFileA(h, &found));
  FindClose(h);
}

std::string Cell(HWND list, int item, int column) {
  char text[512] = {};
  LVITEMA cell = {};
  cell.iSubItem = column;
  cell.pszText = text;
  cell.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(item),
               reinterpret_cast<LPARAM>(&cell));
  return text;
}

std::vector<Line> Lines(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_REPORT_LIST);
  std::vector<Line> lines;
  const LRESULT count = SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
  for (int i = 0; i < count; ++i)
    lines.push_back({Cell(list, i, 0), Cell(list, i, 1), Cell(list, i, 2),
                     Cell(list, i, 3)});
  return lines;
}

// The list's position of the line with keyword and kind; -1 for none.
int LineOf(HWND dialog, const std::string &keyword,
           const std::string &kind = "Password") {
  const std::vector<Line> lines = Lines(dialog);
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].keyword == keyword && lines[i].kind == kind)
      return static_cast<int>(i);
  return -1;
}

void Select(HWND dialog, int item) {
  LVITEMA state = {};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  SendDlgItemMessageA(dialog, IDC_REPORT_LIST, LVM_SETITEMSTATE,
                      static_cast<WPARAM>(item),
                      reinterpret_cast<LPARAM>(&state));
}

bool StartsWith(const std::string &text, const std::string &start) {
  return text.compare(0, start.size(), start) == 0;
}

void Click(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The message boxes a click inside the report opens are answered here:
// the answerer is busy with the report itself while its action runs.
struct BoxWatch {
  std::string caption;
  std::vector<std::string> texts;
};
BoxWatch g_boxes;

BOOL CALLBACK AnswerBox(HWND window, LPARAM) {
  char cls[32] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (std::string(cls) != "#32770" || !IsWindowVisible(window) ||
      !IsWindowEnabled(window) || Gui_WindowText(window) != g_boxes.caption)
    return TRUE;
  HWND text = GetDlgItem(window, 0xFFFF);
  g_boxes.texts.push_back(text != nullptr ? Gui_WindowText(text) : "");
  PostMessageA(window, WM_COMMAND, IDOK, 0);
  return FALSE;
}

void CALLBACK AnswerBoxTick(HWND, UINT, UINT_PTR timer, DWORD) {
  if (!EnumThreadWindows(GetCurrentThreadId(), AnswerBox, 0))
    KillTimer(nullptr, timer);
}

// Clicks button id of dialog; a message box under caption that it opens is
// answered with OK and its text noted in g_boxes.
void ClickAnswering(HWND dialog, int id, const std::string &caption) {
  g_boxes.caption = caption;
  const UINT_PTR timer = SetTimer(nullptr, 0, 20, AnswerBoxTick);
  Click(dialog, id);
  KillTimer(nullptr, timer);
}

// What the pickers hand back in a test: the next path queued.
std::vector<std::string> g_picks;
std::vector<bool> g_pickedFolder;
std::string TestPicker(HWND, bool folder) {
  g_pickedFolder.push_back(folder);
  if (g_picks.empty()) return std::string();
  std::string path = g_picks.front();
  g_picks.erase(g_picks.begin());
  return path;
}

class PasswordReportTest : public PagesTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    if (HasFatalFailure()) return;
    g_picks.clear();
    g_pickedFolder.clear();
    g_boxes = BoxWatch();
    ReportDialog_SetPickerForTest(TestPicker);
    StartFirstRun("ann", kLogin);
    ASSERT_EQ(CurrentAccount, 1);
    ASSERT_EQ(CurrentSection, 'V');
    Section_Deactivate('V');
  }

  void TearDown() override {
    ReportDialog_SetPickerForTest(nullptr);
    if (CurrentSection != SECTION_NONE && Section_IsOpen(CurrentSection))
      Section_Deactivate(CurrentSection);
    CurrentSection = SECTION_NONE;
    GuiTest::TearDown();
  }

  void Add(SectionCode code, const char *keyword, const Fields &fields) {
    Seed_Record(code, CurrentAccount, keyword, fields);
  }

  // Every kind of finding: "summer2019" breached, reused and Poor; the
  // login's own password; a PIN in two sections; a Weak password; sound
  // passwords.
  void AddFindings() {
    Add('V', "Shop", {{"PASSWORD", "summer2019"}, {"USER_ID", "ann"}});
    Add('V', "Forum", {{"PASSWORD", kLogin}});
    Add('V', "Strong", {{"PASSWORD", "h7$Kp2@xLq9!Zr4w"}});
    Add('V', "Weakish", {{"PASSWORD", "xK9#mQ2v"}});
    Add('W', "Mail", {{"PASSWORD", "summer2019"}, {"PROVIDER", "Post"}});
    Add('[', "Bank", {{"PASSWORD", "Vq8$zL2#pW9!mK4x"}, {"PIN", "4321"}});
    Add('X', "Visa", {{"CARD_NUM", "4111111111111111"}, {"PIN", "4321"}});
    Add('X', "Amex", {{"PIN", "9876"}});
  }

  // The stored password of the first record under keyword in a closed
  // section, unscrambled.
  std::string StoredPassword(SectionCode code, const std::string &keyword) {
    std::string found = "<no record>";
    if (!Account_OpenFile(code, CurrentAccount)) return "<not opened>";
    DATA4 *table = Section_State(code)->table;
    for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1)) {
      if (Trimmed(f4str(d4field(table, "KEYWORD"))) != keyword) continue;
      found = Trimmed(Text_Unscramble(
          Trimmed(f4str(d4field(table, "PASSWORD"))).c_str(), CurrentAccount));
      break;
    }
    Section_CloseTable(code);
    return found;
  }

  // An ordered breach list holding "summer2019" among others.
  std::string WriteBreachList() {
    std::vector<std::pair<std::string, std::string>> lines = {
        {HashOf("summer2019"), "3412"}, {HashOf("password"), "9545824"}};
    for (int i = 0; i < 100; ++i)
      lines.push_back({HashOf("x" + std::to_string(i)), "5"});
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const auto &l : lines) text += l.first + ":" + l.second + "\r\n";
    const std::string path = AppFile("pwned.txt");
    EXPECT_TRUE(WriteFile(path, text));
    return path;
  }

  // Runs Edit, Password Report with before run inside it, then button.
  void RunReport(const std::function<void(HWND)> &before,
                 int button = IDCANCEL) {
    bool seen = false;
    DialogAction report;
    report.caption = kCaption;
    report.before = [&](HWND dialog) {
      seen = true;
      before(dialog);
    };
    report.button = button;
    Gui_Expect(report);
    Shell_Command(IDM_PASSWORD_REPORT);
    EXPECT_TRUE(seen) << "the report did not open";
    EXPECT_EQ(Gui_PendingActions(), 0u);
  }
};

}  // namespace

TEST_F(PasswordReportTest, ListsEveryPasswordWithItsFindingsTheWorstFirst) {
  AddFindings();
  const std::string list = WriteBreachList();
  ASSERT_TRUE(BreachSetting_Save(CurrentAccount, list));
  Section_Activate('V');
  std::map<std::string, std::string> before;
  ReadTree(AppDir(), &before);
  RunReport([&](HWND dialog) {
    const std::vector<Line> lines = Lines(dialog);
    ASSERT_EQ(lines.size(), 8u);
    // Breached, reused and Poor; then the login's password; then the PIN
    // kept in two records; the sound passwords last.
    const Line worst[] = {
        {"WWW logins", "Shop", "Password",
         "in the breach list, seen 3,412 times; also in 1 other record: "
         "e-mail accounts: Mail; Poor ("},
        {"e-mail accounts", "Mail", "Password",
         "in the breach list, seen 3,412 times; also in 1 other record: WWW "
         "logins: Shop; Poor ("},
        {"WWW logins", "Forum", "Password",
         "the same as this account's own password; "}};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(lines[i].section, worst[i].section);
      EXPECT_EQ(lines[i].keyword, worst[i].keyword);
      EXPECT_EQ(lines[i].kind, worst[i].kind);
      EXPECT_TRUE(StartsWith(lines[i].findings, worst[i].findings))
          << lines[i].findings;
    }
    std::vector<std::string> pins = {lines[3].keyword + "/" + lines[3].kind,
                                     lines[4].keyword + "/" + lines[4].kind};
    std::sort(pins.begin(), pins.end());
    EXPECT_EQ(pins, (std::vector<std::string>{"Bank/PIN", "Visa/PIN"}));
    EXPECT_TRUE(StartsWith(lines[3].findings, "also in 1 other record: "))
        << lines[3].findings;
    // Rated Weak, and nothing else.
    EXPECT_EQ(lines[5].keyword, "Weakish");
    EXPECT_TRUE(StartsWith(lines[5].findings, "Weak (")) << lines[5].findings;
    std::vector<std::string> sound = {lines[6].keyword, lines[7].keyword};
    std::sort(sound.begin(), sound.end());
    EXPECT_EQ(sound, (std::vector<std::string>{"Bank", "Strong"}));
    for (int i : {6, 7}) {
      EXPECT_EQ(lines[i].kind, "Password");
      EXPECT_TRUE(StartsWith(lines[i].findings, "Excellent (") ||
                  StartsWith(lines[i].findings, "Good ("))
          << lines[i].findings;
    }
    // A PIN used once (Amex) is not listed.
    EXPECT_EQ(LineOf(dialog, "Amex", "PIN"), -1);

    // The worst is selected, its findings in full below the list.
    EXPECT_EQ(SendDlgItemMessageA(dialog, IDC_REPORT_LIST, LVM_GETNEXTITEM,
                                  static_cast<WPARAM>(-1), LVNI_SELECTED),
              0);
    EXPECT_EQ(Gui_ItemText(dialog, IDC_REPORT_DETAILS),
              "WWW logins: Shop (Password): " + lines[0].findings);
    Select(dialog, 2);
    EXPECT_EQ(Gui_ItemText(dialog, IDC_REPORT_DETAILS),
              "WWW logins: Forum (Password): " + lines[2].findings);

    EXPECT_EQ(Gui_ItemText(dialog, IDC_REPORT_BREACH_PATH), list);
    EXPECT_EQ(Gui_ItemText(dialog, IDC_REPORT_BREACH_STATE),
              "The list is read on this computer only: nothing is sent "
              "anywhere.");
    const std::string summary = Gui_ItemText(dialog, IDC_REPORT_SUMMARY);
    EXPECT_TRUE(StartsWith(summary, "6 passwords and 3 PINs checked in "))
        << summary;
    EXPECT_NE(summary.find(" seconds, against the breach list; 6 with "
                           "findings."),
              std::string::npos)
        << summary;
    RedrawWindow(dialog, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Gui_SaveScreenshot(dialog, "extras_password_report");
  });
  // Closed: the section shown as before, and nothing written anywhere.
  EXPECT_EQ(CurrentSection, 'V');
  std::map<std::string, std::string> after;
  ReadTree(AppDir(), &after);
  EXPECT_TRUE(after == before);
}

TEST_F(PasswordReportTest, AnAccountWithoutFindingsOrWithoutPasswords) {
  Section_Activate('V');
  RunReport([&](HWND dialog) {
    EXPECT_TRUE(Lines(dialog).empty());
    EXPECT_EQ(Gui_ItemText(dialog, IDC_REPORT_DETAILS), "");
    const std::string summary = Gui_ItemText(dialog, IDC_REPORT_SUMMARY);
    EXPECT_TRUE(StartsWith(summary, "0 passwords checked in ")) << summary;
    EXPECT_NE(summary.find("without a breach list; 0 with findings."),
              std::string::npos)
        << summary;
    EXPECT_EQ(Gui_ItemText(dialog, IDC_REPORT_BREACH_STATE),
              "No breach list is chosen: the passwords are not looked up in "
              "one.");
    // Enter with nothing to show keeps the dialog open.
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(IsWindow(dialog) && IsWindowVisible(dialog));
  });
  Section_Deactivate('V');
  Add('V', "Strong", {{"PASSWORD", "h7$Kp2@xLq9!Zr4w"}});
  Add('[', "Bank", {{"PASSWORD", "Vq8$zL2#pW9!mK4x"}, {"PIN", "4321"}});
  Section_Activate('V');
  RunReport([&](HWND dialog) {
    const std::vector<Line> lines = Lines(dialog);
    ASSERT_EQ(lines.size(), 2u);
    for (const Line &line : lines) {
      EXPECT_EQ(line.kind, "Password");
      EXPECT_EQ(line.findings.find(';'), std::string::npos) << line.findings;
    }
    const std::string summary = Gui_ItemText(dialog, IDC_REPORT_SUMMARY);
    EXPECT_TRUE(StartsWith(summary, "2 passwords and 1 PIN checked in "))
        << summary;
    EXPECT_NE(summary.find("; 0 with findings."), std::string::npos) << summary;
  });
}

// The page shown is stored before the report reads the tables; Enter or a
// double click shows the chosen record in its section, its own keyword
// list entry selected.
TEST_F(PasswordReportTest, EnterOrADoubleClickShowsTheRecordAfterStoring) {
  AddFindings();
  Section_Activate('V');
  ChooseEntry(2);  // "Strong" (keywords in order: Forum, Shop, Strong)
  ASSERT_EQ(Shell_SelectedKeyword(), "Strong");
  Shell_Command(IDM_EDIT_RECORD);
  SetText('V', IDC_WWW_PASSWORD, "summer2019");
  RunReport(
      [&](HWND dialog) {
        // Stored: the typed password is reused three times now.
        const int strong = LineOf(dialog, "Strong");
        ASSERT_GE(strong, 0);
        EXPECT_NE(
            Lines(dialog)[strong].findings.find("also in 2 other records"),
            std::string::npos);
        const int mail = LineOf(dialog, "Mail");
        ASSERT_GE(mail, 0);
        Select(dialog, mail);
        SetFocus(GetDlgItem(dialog, IDC_REPORT_LIST));
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);  // Enter
      },
      0);
  EXPECT_EQ(CurrentSection, 'W');
  EXPECT_TRUE(Gui_MenuChecked(IDM_NAV_MAIL));
  EXPECT_EQ(Shell_SelectedKeyword(), "Mail");
  EXPECT_EQ(Text('W', IDC_MAIL_PROVIDER), "Post");
  // The typed password reached its record.
  Section_Deactivate('W');
  CurrentSection = SECTION_NONE;
  EXPECT_EQ(StoredPassword('V', "Strong"), "summer2019");

  Section_Activate('W');
  RunReport(
      [&](HWND dialog) {
        const int visa = LineOf(dialog, "Visa", "PIN");
        ASSERT_GE(visa, 0);
        Select(dialog, visa);
        HWND list = GetDlgItem(dialog, IDC_REPORT_LIST);
        RECT r = {LVIR_BOUNDS, 0, 0, 0};
        SendMessageA(list, LVM_GETITEMRECT, static_cast<WPARAM>(visa),
                     reinterpret_cast<LPARAM>(&r));
        SendMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON,
                     MAKELPARAM(r.left + 4, (r.top + r.bottom) / 2));
      },
      0);
  EXPECT_EQ(CurrentSection, 'X');
  EXPECT_EQ(Shell_SelectedKeyword(), "Visa");
  EXPECT_EQ(Text('X', IDC_CC_PIN), "4321");
}

TEST_F(PasswordReportTest, TheBreachListIsCheckedKeptPerAccountAndForgotten) {
  AddFindings();
  Section_Activate('V');
  const std::string list = WriteBreachList();
  // Three hashes, the first two the wrong way round.
  std::vector<std::string> hashes = {HashOf("a"), HashOf("b"), HashOf("c")};
  std::sort(hashes.begin(), hashes.end());
  const std::string notOrdered = AppFile("counts.txt");
  ASSERT_TRUE(WriteFile(notOrdered, hashes[1] + ":1\r\n" + hashes[0] +
                                        ":2\r\n" + hashes[2] + ":3\r\n"));
  const std::string other = AppFile("words.txt");
  ASSERT_TRUE(WriteFile(other, "password\r\n123456\r\n"));
  const std::string emptyFolder = AppDir() + "ranges";
  ASSERT_TRUE(CreateDirectoryA(emptyFolder.c_str(), nullptr));

  g_picks = {other, emptyFolder, list, notOrdered};
  RunReport([&](HWND dialog) {
    const int shop = LineOf(dialog, "Shop");
    ASSERT_GE(shop, 0);
    EXPECT_EQ(Lines(dialog)[shop].findings.find("breach"), std::string::npos);
    // Another form and an empty folder are refused: nothing changes.
    ClickAnswering(dialog, IDC_REPORT_CHOOSE_FILE, "Breach List");
    ClickAnswering(dialog, IDC_REPORT_CHOOSE_FOLDER, "Breach List");
    EXPECT_EQ(Gui_ItemText(dialog, IDC_REPORT_BREACH_PATH), "");
    EXPECT_EQ(BreachSetting_Load(CurrentAccount), "");
    // The ordered file is taken, kept and used at once.
    Click(dialog, IDC_REPORT_CHOOSE_FILE);
    EXPECT_EQ(Gui_ItemText(dialog, IDC_REPORT_BREACH_PATH), list);
    EXPECT_EQ(BreachSetting_Load(CurrentAccount), list);
    EXPECT_TRUE(StartsWith(Lines(dialog)[0].findings,
                           "in the breach list, seen 3,412 times"));
    EXPECT_NE(Gui_ItemText(dialog, IDC_REPORT_SUMMARY)
                  .find("against the breach list"),
              std::string::npos);
    // A file out of order after it is refused; the good one stays in use.
    ClickAnswering(dialog, IDC_REPORT_CHOOSE_FILE, "Breach List");
    EXPECT_EQ(Gui_ItemText(dialog, IDC_REPORT_BREACH_PATH), list);
    EXPECT_EQ(BreachSetting_Load(CurrentAccount), list);
    // A cancelled choice changes nothing either.
    Click(dialog, IDC_REPORT_CHOOSE_FOLDER);
    EXPECT_EQ(BreachSetting_Load(CurrentAccount), list);
  });
  EXPECT_EQ(g_pickedFolder,
            (std::vector<bool>{false, true, false, false, true}));
  const std::vector<std::string> refusals = g_boxes.texts;
  ASSERT_EQ(refusals.size(), 3u);
  EXPECT_TRUE(StartsWith(refusals[0],
                         "This is not an ordered Pwned Passwords file: line 1"))
      << refusals[0];
  EXPECT_TRUE(StartsWith(refusals[1],
                         "This is not a folder of Pwned Passwords range files"))
      << refusals[1];
  EXPECT_TRUE(StartsWith(refusals[2],
                         "This is not an ordered Pwned Passwords file: line 2 "
                         "is out of order"))
      << refusals[2];

  // Kept for this account: the next report uses it; a list that no longer
  // opens is told on its line and not used.
  RunReport([&](HWND dialog) {
    EXPECT_EQ(Gui_ItemText(dialog, IDC_REPORT_BREACH_PATH), list);
    EXPECT_TRUE(StartsWith(Lines(dialog)[0].findings, "in the breach list"));
  });
  ASSERT_TRUE(DeleteFileA(list.c_str()));
  RunReport([&](HWND dialog) {
    EXPECT_EQ(Gui_ItemText(dialog, IDC_REPORT_BREACH_STATE),
              "The breach list could not be opened: " + list);
    EXPECT_NE(
        Gui_ItemText(dialog, IDC_REPORT_SUMMARY).find("without a breach list"),
        std::string::npos);
    // No Breach List forgets it.
    Click(dialog, IDC_REPORT_NO_BREACH);
    EXPECT_EQ(BreachSetting_Load(CurrentAccount), "");
    EXPECT_EQ(Gui_ItemText(dialog, IDC_REPORT_BREACH_PATH), "");
  });
  // Another account has a setting of its own.
  EXPECT_EQ(BreachSetting_Load(CurrentAccount + 1), "");
}

// A section whose table does not open and passwords a range folder cannot
// answer for are told, in the summary and on their rows.
TEST_F(PasswordReportTest, WhatCouldNotBeReadOrLookedUpIsTold) {
  AddFindings();
  Section_Activate('V');
  ASSERT_TRUE(WriteFile(AppDir() + "1\\MAIL1.DBF", std::string(40, 'x')));
  // Range files the open's sample finds, without the one "summer2019" is
  // in.
  const std::string folder = AppDir() + "ranges";
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const char digits[] = "0123456789ABCDEF";
  for (int k = 0; k < 16; ++k)
    ASSERT_TRUE(WriteFile(folder + "\\" + std::string(5, digits[k]),
                          std::string(34, '0') + "1:3\r\n"));
  g_picks = {folder};
  Gui_ExpectMessage("Section Table");
  RunReport([&](HWND dialog) {
    EXPECT_EQ(LineOf(dialog, "Mail"), -1);
    EXPECT_NE(Gui_ItemText(dialog, IDC_REPORT_SUMMARY)
                  .find(" 1 section could not be read."),
              std::string::npos)
        << Gui_ItemText(dialog, IDC_REPORT_SUMMARY);
    ClickAnswering(dialog, IDC_REPORT_CHOOSE_FOLDER, "Section Table");
    EXPECT_EQ(g_boxes.texts.size(), 1u);  // the table's open told it again
    EXPECT_EQ(Gui_ItemText(dialog, IDC_REPORT_BREACH_PATH), folder);
    const int shop = LineOf(dialog, "Shop");
    ASSERT_GE(shop, 0);
    EXPECT_TRUE(StartsWith(Lines(dialog)[shop].findings,
                           "could not be looked up in the breach list; "))
        << Lines(dialog)[shop].findings;
    const std::string summary = Gui_ItemText(dialog, IDC_REPORT_SUMMARY);
    EXPECT_NE(summary.find(" could not be looked up in the breach list: the "
                           "range file "),
              std::string::npos)
        << summary;
    EXPECT_NE(summary.find(" 1 section could not be read."), std::string::npos)
        << summary;
  });
  // The account's close backs it up, and its copy of the damaged table
  // does not open: that is told too.
  Gui_ExpectMessage("Backup");
}

// A choice that cannot be written to Quorvane.ini is told; the list serves
// the report all the same.
TEST_F(PasswordReportTest, AChoiceThatCannotBeKeptIsToldAndStillUsed) {
  AddFindings();
  Section_Activate('V');
  const std::string list = WriteBreachList();
  // A folder where the file should be: no write can succeed, also for an
  // administrator.
  const std::string ini = AppFile("Quorvane.ini");
  DeleteFileA(ini.c_str());
  ASSERT_TRUE(CreateDirectoryA(ini.c_str(), nullptr));
  g_picks = {list};
  RunReport([&](HWND dialog) {
    ClickAnswering(dialog, IDC_REPORT_CHOOSE_FILE, "Changes Not Saved");
    ASSERT_EQ(g_boxes.texts.size(), 1u);
    EXPECT_NE(g_boxes.texts[0].find("Quorvane.ini"), std::string::npos);
    EXPECT_EQ(Gui_ItemText(dialog, IDC_REPORT_BREACH_PATH), list);
    EXPECT_TRUE(StartsWith(Lines(dialog)[0].findings, "in the breach list"));
  });
  EXPECT_EQ(BreachSetting_Load(CurrentAccount), "");
  RemoveDirectoryA(ini.c_str());
}

TEST_F(PasswordReportTest, TheEditMenuOffersTheReportWithAnAccountOpen) {
  Section_Activate('V');
  EXPECT_TRUE(Gui_MenuEnabled(IDM_PASSWORD_REPORT));
  HMENU edit = GetSubMenu(GetMenu(MainWindow), 1);
  char text[64] = {};
  GetMenuStringA(edit, IDM_PASSWORD_REPORT, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Pa&ssword Report...");
  Account_Close();
  EXPECT_FALSE(Gui_MenuEnabled(IDM_PASSWORD_REPORT));
}
