// The screen tests' dialogs, accessibility probe and fixture.
#include "tests/gui/screens_support.h"

#include "accounts/account_dialogs_win.h"
#include "accounts/session_win.h"
#include "base/app_state.h"
#include "base/app_windows_win.h"
#include "base/dialog_shape_win.h"
#include "resources/resource.h"
#include "sections/page_windows_win.h"
#include "sections/section_catalog.h"
#include "tests/gui/shell_test_helpers.h"

#include <commctrl.h>
#include <oleacc.h>

#include <cstdio>
#include <utility>

namespace {

// Opens the program's modal dialogs one at a time for the screen tests and reads back what the
// screen holds: accessible names, focus, tab order and rectangles. Commands are sent, not posted,
// so SendMessageA returns only when the window procedure is done, which for a modal dialog means
// after it has closed. That is why Screens_WithDialog queues its check and closing button through
// Gui_Expect before it calls the row's open function. The layout check needs no dialog: it
// measures the live main window and its pages.
void Screens_Command(int id) {
  SendMessageA(MainWindow, WM_COMMAND, MAKEWPARAM(id, 0), 0);
}

void Open_OpenAccount() { Screens_Command(IDM_OPEN_ACCOUNT); }
void Open_NewAccount() { Screens_Command(IDM_NEW_ACCOUNT); }
// No menu command is sent here: the dialog runs straight from its resource and procedure, and its
// result is dropped.
void Open_PasswordPrompt() { Dialog_Run(IDD_ACCOUNT_PASSWORD, PasswordDialog); }
void Open_DeleteAccount() { Screens_Command(IDM_DELETE_ACCOUNT); }
void Open_Options() { Screens_Command(IDM_OPTIONS); }
void Open_Keyword() { Screens_Command(IDM_ADD_RECORD); }
void Open_Find() { Screens_Command(IDM_FIND); }
void Open_Generator() { Screens_Command(IDM_PASSWORD_GENERATOR); }
void Open_Help() { Screens_Command(IDM_HELP); }
void Open_About() { Screens_Command(IDM_ABOUT); }
// CurrentAccount is read at the call, so an account must be open by then, as the fixture's first
// run leaves it.
void Open_Unlock() { Account_AskUnlock(CurrentAccount); }
void Open_Report() { Screens_Command(IDM_PASSWORD_REPORT); }
void Open_Import() { Screens_Command(IDM_IMPORT_CSV); }
void Open_Export() { Screens_Command(IDM_EXPORT_CSV); }
void Open_Restore() { Screens_Command(IDM_RESTORE_BACKUP); }

// The preview follows the file chooser: a small CSV file is chosen.
void Prepare_Import() {
  char folder[MAX_PATH] = {};
  GetTempPathA(sizeof folder, folder);
  const std::string path = std::string(folder) + "quorvane-screens.csv";
  if (FILE *out = std::fopen(path.c_str(), "wb")) {
    std::fputs("name,url,username,password,note\nShop,https://s/,u,pw,\n", out);
    std::fclose(out);
  }
  DialogAction choose;
  choose.caption = "Choose the CSV File to Import";
  // The path is captured by value because this runs when the chooser is up, after Prepare_Import
  // has returned.
  choose.before = [path](HWND d) {
    // The explorer-style chooser's file name box (cmb13, or edt1).
    HWND name = GetDlgItem(d, 0x47C);
    if (name == nullptr) name = GetDlgItem(d, 0x480);
    if (name != nullptr) SetWindowTextA(name, path.c_str());
  };
  Gui_Expect(choose);
}

// Converts in two calls: the first measures, the second fills. The measured length counts the
// terminator, so "Find" gives 5, and the string is trimmed to 4 at the end.
std::string Narrow(const BSTR text) {
  std::string out;
  if (text == nullptr) return out;
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text, -1, nullptr, 0, nullptr, nullptr);
  // A length of 1 is the terminator alone and 0 is a failed conversion; both give an empty string.
  if (length <= 1) return out;
  out.resize(static_cast<size_t>(length));
  WideCharToMultiByte(CP_ACP, 0, text, -1, &out[0], length, nullptr, nullptr);
  out.resize(static_cast<size_t>(length - 1));
  return out;
}

}  // namespace

// The table is built once and lives until the program ends, so the row pointers that
// Screens_Dialog hands out stay valid. A caption serves both for the lookup and for recognising
// the window, and rows without a fourth value leave prepare null.
const std::vector<ScreensDialog> &Screens_Dialogs() {
  static const std::vector<ScreensDialog> dialogs = {
      {"Open User Account", Open_OpenAccount, IDC_OPEN_CANCEL},
      {"New User Account", Open_NewAccount, IDCANCEL},
      {"Account Password", Open_PasswordPrompt, IDCANCEL},
      {"Delete User Account", Open_DeleteAccount, IDC_DELETE_DONE},
      {"Options", Open_Options, IDCANCEL},
      {"Keyword / Title", Open_Keyword, IDCANCEL},
      {"Find", Open_Find, IDCANCEL},
      {"Password Generator", Open_Generator, IDC_PWGEN_DONE},
      {"Help", Open_Help, IDOK},
      {"About Quorvane", Open_About, IDOK},
      {"Unlock Quorvane", Open_Unlock, IDCANCEL},
      {"Password Report", Open_Report, IDCANCEL},
      {"Import Preview", Open_Import, IDCANCEL, Prepare_Import},
      {"Export to CSV", Open_Export, IDCANCEL},
      {"Restore Backup", Open_Restore, IDCANCEL},
  };
  return dialogs;
}

const ScreensDialog *Screens_Dialog(const std::string &caption) {
  for (const ScreensDialog &dialog : Screens_Dialogs())
    if (caption == dialog.caption) return &dialog;
  // ADD_FAILURE records the failure without ending the test, so the caller still has to handle the
  // null.
  ADD_FAILURE() << "no dialog \"" << caption << "\" in Screens_Dialogs";
  return nullptr;
}

void Screens_WithDialog(const ScreensDialog &dialog,
                        const std::function<void(HWND)> &check) {
  // What prepare queues must stand ahead of the dialog's own action, since a file chooser appears
  // first.
  if (dialog.prepare != nullptr) dialog.prepare();
  DialogAction action;
  action.caption = dialog.caption;
  action.before = check;
  action.button = dialog.closeButton;
  Gui_Expect(action);
  dialog.open();
  Gui_Pump(20);
  // The whole queue is counted, so an unanswered chooser queued by prepare fails here too.
  EXPECT_EQ(Gui_PendingActions(), 0u) << dialog.caption << " did not open";
}

ScreensAccessible Screens_Accessible(HWND control, long child) {
  ScreensAccessible found;
  IAccessible *object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(control, OBJID_CLIENT,
                                        __uuidof(IAccessible),
                                        reinterpret_cast<void **>(&object))) ||
      object == nullptr)
    return found;
  found.found = true;
  VARIANT id;
  VariantInit(&id);
  id.vt = VT_I4;
  id.lVal = child;
  BSTR text = nullptr;
  // The call can succeed with S_FALSE when there is no name, so only S_OK together with a string
  // counts as named.
  if (object->get_accName(id, &text) == S_OK && text != nullptr) {
    found.named = true;
    found.name = Narrow(text);
  }
  if (text != nullptr) SysFreeString(text);
  // Cleared so that, if get_accValue leaves it untouched, the string just freed is not read or
  // freed again.
  text = nullptr;
  if (object->get_accValue(id, &text) == S_OK && text != nullptr) {
    found.valueRead = true;
    found.value = Narrow(text);
  }
  if (text != nullptr) SysFreeString(text);
  object->Release();
  return found;
}

std::string Screens_Class(HWND control) {
  char name[64] = {};
  GetClassNameA(control, name, sizeof name);
  return name;
}

RECT Screens_RectIn(HWND window, HWND parent) {
  RECT r = {0, 0, 0, 0};
  GetWindowRect(window, &r);
  // The rectangle is mapped from screen coordinates as two points, its top left and bottom right
  // corners.
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT *>(&r), 2);
  return r;
}

std::vector<int> Screens_TabOrder(HWND dialog) {
  std::vector<int> ids;
  HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
  // The search wraps round, so coming back to the first item ends the loop: stops A, B, C are
  // stored once each, then A appears again. The limit of 100 ends a walk that never returns to its
  // start.
  for (HWND item = first; item != nullptr && ids.size() < 100;) {
    ids.push_back(GetDlgCtrlID(item));
    item = GetNextDlgTabItem(dialog, item, FALSE);
    if (item == first) break;
  }
  return ids;
}

std::string Screens_Ids(const std::vector<int> &ids) {
  std::string text;
  for (int id : ids) {
    if (!text.empty()) text += ", ";
    text += std::to_string(id);
  }
  return text;
}

// The tests run from particular to general, and the first match names the focus. GetFocus sees
// only windows of the calling thread.
std::string Screens_FocusName() {
  HWND focus = GetFocus();
  if (focus == nullptr) return "none";
  if (focus == MainWindow) return "main window";
  if (focus == KeywordList || IsChild(KeywordList, focus))
    return "keyword list";
  if (focus == Toolbar) return "toolbar";
  // Pages come before the dialog test, so a control on a page gets its section letter whatever
  // window class the page has.
  for (const SectionInfo &info : SECTIONS)
    if (IsChild(Page_Window(info.code), focus))
      return std::string("page ") + static_cast<char>(info.code) + " " +
             std::to_string(GetDlgCtrlID(focus));
  HWND dialog = GetParent(focus);
  if (dialog != nullptr && Screens_Class(dialog) == "#32770")
    return "dialog " + std::to_string(GetDlgCtrlID(focus));
  return "window of class " + Screens_Class(focus);
}

namespace {
SIZE ClientSize(HWND window) {
  RECT r = {0, 0, 0, 0};
  GetClientRect(window, &r);
  return {r.right, r.bottom};
}
}  // namespace

void Screens_CheckNothingOverlaps() {
  const SIZE client = ClientSize(MainWindow);
  const RECT toolbar = Screens_RectIn(Toolbar, MainWindow);
  const RECT list = Screens_RectIn(KeywordList, MainWindow);
  const RECT status = Screens_RectIn(StatusBar, MainWindow);
  std::printf(
      "at %d dpi: toolbar bottom %ld, list %ld to %ld, status bar "
      "from %ld, client %ld x %ld\n",
      WindowDpi, toolbar.bottom, list.top, list.bottom, status.top, client.cx,
      client.cy);
  // A rectangle's bottom lies just past its last pixel row, so equal values mean the two touch
  // without overlapping.
  EXPECT_LE(toolbar.bottom, list.top);
  EXPECT_EQ(status.bottom, client.cy);
  // Every toolbar button shows whole.
  const SIZE bar = ClientSize(Toolbar);
  const int count =
      static_cast<int>(SendMessageA(Toolbar, TB_BUTTONCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    RECT r;
    ASSERT_TRUE(SendMessageA(Toolbar, TB_GETITEMRECT, i, (LPARAM)&r));
    EXPECT_LE(r.right, bar.cx) << "toolbar button " << i + 1 << " is cut";
    EXPECT_LE(r.bottom, bar.cy) << "toolbar button " << i + 1 << " is cut";
  }
  for (const SectionInfo &row : SECTIONS) {
    const SectionCode code = row.code;
    SCOPED_TRACE(std::string("page ") + static_cast<char>(code));
    HWND page = Page_Window(code);
    const RECT at = Screens_RectIn(page, MainWindow);
    EXPECT_GE(at.left, 0);
    EXPECT_LE(at.right, client.cx);
    const SIZE own = ClientSize(page);
    // Both start at the opposite extreme so that controls pull them apart: controls at 10 to 30
    // and 40 to 60 give highest 10 and lowest 60.
    long lowest = 0, highest = own.cy;
    std::vector<std::pair<RECT, std::string>> controls;
    for (HWND child = GetWindow(page, GW_CHILD); child != nullptr;
         child = GetWindow(child, GW_HWNDNEXT)) {
      const RECT r = Screens_RectIn(child, page);
      const std::string name = std::to_string(GetDlgCtrlID(child)) + " \"" +
                               Gui_WindowText(child) + "\"";
      EXPECT_GE(r.left, 0) << name;
      EXPECT_GE(r.top, 0) << name;
      EXPECT_LE(r.right, own.cx) << name;
      EXPECT_LE(r.bottom, own.cy) << name;
      if (r.bottom > lowest) lowest = r.bottom;
      if (r.top < highest) highest = r.top;
      const LONG style = GetWindowLongA(child, GWL_STYLE);
      // The low four bits hold the button's type as a number, not as flags, hence the mask and
      // comparison. A group box has already passed the bounds checks and counted towards lowest
      // and highest; it is only kept out of the pairwise comparison.
      if (Screens_Class(child) == "Button" && (style & 0xF) == BS_GROUPBOX)
        continue;
      // Comparing with the earlier controls alone tests each pair once. Rectangles that merely
      // share an edge, such as 10 to 20 and 20 to 30, do not intersect.
      for (const auto &other : controls) {
        RECT both;
        EXPECT_FALSE(IntersectRect(&both, &r, &other.first))
            << name << " overlaps " << other.second;
      }
      controls.push_back({r, name});
    }
    EXPECT_FALSE(controls.empty());
    // highest is measured within the page, so the page's top is added to compare it with the list:
    // a page at 120 whose first control is at 8 needs the list to end by 128.
    EXPECT_LE(list.bottom, at.top + highest)
        << "a control overlaps the keyword list";
    EXPECT_LE(at.top + lowest, status.top)
        << "a control overlaps the status bar";
  }
}

void ScreensTest::SetUp() {
  GuiTest::SetUp();
  // A failed ASSERT in the base SetUp returns only from that function, so it has to be asked about
  // here.
  if (HasFatalFailure()) return;
  CoInitialize(nullptr);
  // The help table the program comes with, for the Help dialog.
  for (const char *name : {"QUORHELP.DBF", "QUORHELP.FPT"}) {
    const std::string from = Gui_ProgramFolder() + name;
    ASSERT_TRUE(CopyFileA(from.c_str(), AppFile(name).c_str(), FALSE)) << name;
  }
  StartFirstRun("Ann", "secret");
  // The record below goes into the section shown, so the first run must have ended on this one.
  ASSERT_EQ(CurrentSection, SECTION_WWW);
  Shell_AddRecord("First site");
  Gui_Pump(20);
}

void ScreensTest::TearDown() {
  // These globals outlive a test, so they are reset for the next one in the same process.
  HidePasswords = 0;
  HideTips = 0;
  GuiTest::TearDown();
}
