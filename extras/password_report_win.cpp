// The Password Report dialog. Its state lives while it runs: the report
// shown (rows by list position), the breach list open for it, and the row
// chosen. A breach list is trusted only once Breach_Open has checked it; a
// refused one is told and changes nothing, neither the list in use nor the
// account's setting.
#include "extras/password_report_win.h"

#include "base/accessible_name_win.h"
#include "base/app_state.h"
#include "base/dialog_shape_win.h"
#include "base/session_state.h"
#include "extras/breach_list.h"
#include "extras/breach_setting.h"
#include "resources/resource.h"
#include "sections/section_catalog.h"

#include <commctrl.h>
#include <commdlg.h>
#include <objbase.h>
#include <shlobj.h>

#include <memory>
#include <vector>

namespace {

const char kNoListText[] =
    "No breach list is chosen: the passwords are not looked up in one.";
const char kListInUseText[] =
    "The list is read on this computer only: nothing is sent anywhere.";
const char kRefusalCaption[] = "Breach List";
// The longest path a picker hands back.
enum { REPORT_PATH_SIZE = 1024 };

// The values serve as subitem indices of the list view and as indices into the title array, so
// their order is the order on screen. The last column before COLUMN_COUNT has no share of its own
// in ReportDialog_AddColumns.
enum ReportColumn {
  COLUMN_SECTION,
  COLUMN_KEYWORD,
  COLUMN_KIND,
  COLUMN_FINDINGS,
  COLUMN_COUNT
};

// List items carry indices into g_report.rows, so whoever replaces the report must refill the list
// before the items are used again. ReportDialog_Build does both.
PasswordReport g_report;
// Null means no breach check: ReportDialog_Build hands the bare pointer to Report_Build, which
// accepts null.
std::unique_ptr<BreachList> g_list;
bool g_chosen = false;
// A copy and not a pointer into g_report, because ReportDialog_Run clears the report before it
// hands the choice to its caller.
ReportPlace g_choice = {SECTION_NONE, 0, std::string()};
ReportPicker g_picker = nullptr;

std::string ReportDialog_PickFile(HWND owner) {
  // Zeroed because the picker reads this buffer as the initial file name before it writes the
  // result there.
  char path[REPORT_PATH_SIZE] = {};
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = owner;
  // Pairs of label and pattern, each ended by a null; the literal's own terminator supplies the
  // second null that ends the whole list.
  ofn.lpstrFilter = "Pwned Passwords lists (*.txt)\0*.txt\0All files\0*.*\0";
  ofn.lpstrFile = path;
  ofn.nMaxFile = sizeof path;
  ofn.lpstrTitle = "Choose the Pwned Passwords File";
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
              OFN_NOCHANGEDIR;
  // Cancelling and failing both give an empty string, which ReportDialog_Choose takes as no
  // choice.
  return GetOpenFileNameA(&ofn) ? std::string(path) : std::string();
}

std::string ReportDialog_PickFolder(HWND owner) {
  // The result is kept because only a successful call may be balanced by CoUninitialize. That
  // includes S_FALSE, when COM was already initialized on this thread; a thread in another
  // apartment mode gets a failure and must be left alone.
  const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  BROWSEINFOA info = {};
  info.hwndOwner = owner;
  info.lpszTitle =
      "Choose the folder of the Pwned Passwords range files (00000 to "
      "FFFFF).";
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  std::string chosen;
  LPITEMIDLIST item = SHBrowseForFolderA(&info);
  if (item != nullptr) {
    char path[MAX_PATH] = {};
    if (SHGetPathFromIDListA(item, path)) chosen = path;
    // The shell allocates the item list and leaves it to the caller to free, whether or not it
    // could be turned into a path.
    CoTaskMemFree(item);
  }
  if (SUCCEEDED(com)) CoUninitialize();
  return chosen;
}

std::string ReportDialog_Pick(HWND dialog, bool folder) {
  if (g_picker != nullptr) return g_picker(dialog, folder);
  return folder ? ReportDialog_PickFolder(dialog)
                : ReportDialog_PickFile(dialog);
}

HWND ReportDialog_List(HWND dialog) {
  return GetDlgItem(dialog, IDC_REPORT_LIST);
}

void ReportDialog_AddColumns(HWND dialog) {
  HWND list = ReportDialog_List(dialog);
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
               LVS_EX_FULLROWSELECT);
  RECT r = {0, 0, 0, 0};
  GetClientRect(list, &r);
  // Room for a vertical scroll bar is set aside beforehand, so that a long report does not also
  // bring up a horizontal one.
  const int width = r.right - r.left - GetSystemMetrics(SM_CXVSCROLL);
  // Parts of the width, in hundredths; the findings take what is left.
  static const char *const kTitles[COLUMN_COUNT] = {"Section", "Keyword",
                                                    "Kind", "Findings"};
  static const int kShares[COLUMN_COUNT - 1] = {20, 22, 12};
  int used = 0;
  for (int c = 0; c < COLUMN_COUNT; ++c) {
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = const_cast<char *>(kTitles[c]);
    // With a width of 500 the first three columns get 100, 110 and 60; used is then 270 and the
    // findings get 230. Taking the remainder also absorbs what the integer divisions round away.
    column.cx = c + 1 < COLUMN_COUNT ? width * kShares[c] / 100 : width - used;
    column.iSubItem = c;
    used += column.cx;
    SendMessageA(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c),
                 reinterpret_cast<LPARAM>(&column));
  }
}

void ReportDialog_SetCell(HWND list, int item, int column,
                          const std::string &text) {
  LVITEMA cell = {};
  cell.iSubItem = column;
  cell.pszText = const_cast<char *>(text.c_str());
  SendMessageA(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(item),
               reinterpret_cast<LPARAM>(&cell));
}

// The row at list position item; null for none.
const ReportRow *ReportDialog_RowAt(HWND dialog, LRESULT item) {
  // ReportDialog_Selected gives -1 when nothing is selected.
  if (item < 0) return nullptr;
  LVITEMA query = {};
  // The row is found through the index stored in the item, not through the item's position: the
  // two part when ReportDialog_FillList skips a row that could not be inserted.
  query.mask = LVIF_PARAM;
  query.iItem = static_cast<int>(item);
  if (!SendMessageA(ReportDialog_List(dialog), LVM_GETITEMA, 0,
                    reinterpret_cast<LPARAM>(&query)))
    return nullptr;
  // ReportDialog_Build replaces the report before the list is refilled, so an item can briefly
  // carry an index from the previous, longer report. Such an index gives no row.
  if (query.lParam < 0 ||
      static_cast<size_t>(query.lParam) >= g_report.rows.size())
    return nullptr;
  return &g_report.rows[static_cast<size_t>(query.lParam)];
}

LRESULT ReportDialog_Selected(HWND dialog) {
  // Starting at -1 makes the search include the first item.
  return SendMessageA(ReportDialog_List(dialog), LVM_GETNEXTITEM,
                      static_cast<WPARAM>(-1), LVNI_SELECTED);
}

void ReportDialog_ShowDetails(HWND dialog) {
  // Without a selected row the text is empty, which clears the details of the row shown before.
  const ReportRow *row =
      ReportDialog_RowAt(dialog, ReportDialog_Selected(dialog));
  const std::string text = row != nullptr
                               ? Report_PlaceText(*row) + " (" +
                                     Report_KindName(row->kind) +
                                     "): " + Report_FindingsText(*row)
                               : std::string();
  SetDlgItemTextA(dialog, IDC_REPORT_DETAILS, text.c_str());
}

void ReportDialog_FillList(HWND dialog) {
  HWND list = ReportDialog_List(dialog);
  // Drawing is off while the items are replaced, to avoid flicker and repeated painting; it must
  // be turned on again below, or the list would stay frozen.
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (size_t i = 0; i < g_report.rows.size(); ++i) {
    const ReportRow &row = g_report.rows[i];
    const SectionInfo *info = Section_Info(row.code);
    const std::string section = info != nullptr ? info->title : "?";
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = static_cast<int>(i);
    item.pszText = const_cast<char *>(section.c_str());
    item.lParam = static_cast<LPARAM>(i);
    const LRESULT at =
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    // A row that could not be inserted is left out. Writing its cells at index would otherwise
    // address no item.
    if (at < 0) continue;
    const int index = static_cast<int>(at);
    ReportDialog_SetCell(list, index, COLUMN_KEYWORD, row.keyword);
    ReportDialog_SetCell(list, index, COLUMN_KIND, Report_KindName(row.kind));
    ReportDialog_SetCell(list, index, COLUMN_FINDINGS,
                         Report_FindingsText(row));
  }
  // The rows come most severe first, so the top one is selected at the start. The state change
  // also makes the list send LVN_ITEMCHANGED, which fills in the details.
  if (!g_report.rows.empty()) {
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state));
  }
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  // Turning drawing on does not repaint what changed meanwhile, so the whole list is invalidated.
  InvalidateRect(list, nullptr, TRUE);
}

// Builds the report with the list in use and shows it. False when a
// shut-down began meanwhile: the dialog has been ended.
bool ReportDialog_Build(HWND dialog) {
  HCURSOR before = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  g_report = Report_Build(g_list.get());
  SetCursor(before);
  // Checked before any control is touched. Ending with 0 makes ReportDialog_Run report that no row
  // was chosen.
  if (Session_Ending()) {
    EndDialog(dialog, 0);
    return false;
  }
  ReportDialog_FillList(dialog);
  // Called explicitly because an empty report selects nothing, and the details of an earlier
  // report would otherwise remain.
  ReportDialog_ShowDetails(dialog);
  const std::string summary = Report_SummaryText(g_report);
  SetDlgItemTextA(dialog, IDC_REPORT_SUMMARY, summary.c_str());
  return true;
}

void ReportDialog_ShowList(HWND dialog, const std::string &path,
                           const std::string &state) {
  SetDlgItemTextA(dialog, IDC_REPORT_BREACH_PATH, path.c_str());
  SetDlgItemTextA(dialog, IDC_REPORT_BREACH_STATE, state.c_str());
}

// The account's own list, when it has one that opens; a list that does
// not is told on the state line and not used.
void ReportDialog_OpenSaved(HWND dialog) {
  g_list.reset();
  const std::string path = BreachSetting_Load(CurrentAccount);
  if (path.empty()) {
    ReportDialog_ShowList(dialog, path, kNoListText);
    return;
  }
  // The list is opened in a local object and moved to g_list only on success, so g_list never
  // holds one that Breach_Open refused. On failure the path stays on display beside the error, and
  // the saved setting is untouched.
  auto list = std::make_unique<BreachList>();
  std::string error;
  if (!Breach_Open(list.get(), path, &error)) {
    ReportDialog_ShowList(dialog, path, error);
    return;
  }
  g_list = std::move(list);
  ReportDialog_ShowList(dialog, path, kListInUseText);
}

void ReportDialog_Choose(HWND dialog, bool folder) {
  const std::string path = ReportDialog_Pick(dialog, folder);
  // A shut-down can begin while the picker is open, so it is checked here as well as for a
  // cancelled choice.
  if (path.empty() || Session_Ending()) return;
  auto list = std::make_unique<BreachList>();
  std::string error;
  if (!Breach_Open(list.get(), path, &error)) {
    MessageBoxA(dialog, error.c_str(), kRefusalCaption, MB_OK | MB_ICONWARNING);
    return;
  }
  // The list used until now is closed by this assignment, after its replacement has opened.
  g_list = std::move(list);
  // A setting that could not be kept has been told; the list serves this
  // report all the same.
  BreachSetting_Save(CurrentAccount, path);
  ReportDialog_ShowList(dialog, path, kListInUseText);
  ReportDialog_Build(dialog);
}

// This and ReportDialog_ChooseFolder fix the folder argument, as the handlers in kReportButtons
// take only the dialog.
void ReportDialog_ChooseFile(HWND dialog) {
  ReportDialog_Choose(dialog, false);
}
void ReportDialog_ChooseFolder(HWND dialog) {
  ReportDialog_Choose(dialog, true);
}

void ReportDialog_Forget(HWND dialog) {
  // Dropped before the rebuild below, so that the new report is made without a breach check.
  g_list.reset();
  // An empty path is what ReportDialog_OpenSaved reads as no list, so the next run starts without
  // one too.
  BreachSetting_Save(CurrentAccount, std::string());
  ReportDialog_ShowList(dialog, std::string(), kNoListText);
  ReportDialog_Build(dialog);
}

// Ends the dialog with the selected row chosen; nothing without one.
void ReportDialog_ShowRecord(HWND dialog) {
  const ReportRow *row =
      ReportDialog_RowAt(dialog, ReportDialog_Selected(dialog));
  if (row == nullptr) return;
  g_choice = {row->code, row->record, row->keyword};
  g_chosen = true;
  // The result 1 together with g_chosen is what ReportDialog_Run accepts as a choice.
  EndDialog(dialog, 1);
}

void ReportDialog_OnInit(HWND dialog) {
  g_chosen = false;
  // The list's label is not read out for a list view: it is named.
  Accessible_SetName(ReportDialog_List(dialog), "Passwords and PINs");
  // The columns must exist before the build fills their cells, and the saved list must be open
  // before the build uses it.
  ReportDialog_AddColumns(dialog);
  ReportDialog_OpenSaved(dialog);
  // On false the dialog has already been ended, so the focus is left alone.
  if (!ReportDialog_Build(dialog)) return;
  SetFocus(ReportDialog_List(dialog));
}

INT_PTR ReportDialog_OnNotify(HWND dialog, LPARAM lParam) {
  const NMHDR *header = reinterpret_cast<const NMHDR *>(lParam);
  if (header == nullptr || header->idFrom != IDC_REPORT_LIST) return FALSE;
  switch (header->code) {
    // Moving the selection sends several of these, for the item losing it and the one gaining it.
    // Each reads the current selection afresh, so the last one leaves the right details.
    case LVN_ITEMCHANGED:
      ReportDialog_ShowDetails(dialog);
      return TRUE;
    // A double click on empty space leaves no row selected, and ReportDialog_ShowRecord then does
    // nothing.
    case NM_DBLCLK:
      ReportDialog_ShowRecord(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

// IDOK is also what Enter sends in a dialog, so Enter and a double click lead to the same handler.
const DialogButton kReportButtons[] = {
    {IDOK, ReportDialog_ShowRecord},
    {IDC_REPORT_CHOOSE_FILE, ReportDialog_ChooseFile},
    {IDC_REPORT_CHOOSE_FOLDER, ReportDialog_ChooseFolder},
    {IDC_REPORT_NO_BREACH, ReportDialog_Forget}};
const DialogShape kReportShape =
    Dialog_Shape(nullptr, kReportButtons, 0, true, TRUE);

}  // namespace

bool ReportDialog_Run(ReportPlace *chosen) {
  if (CurrentAccount == ACCOUNT_NONE) return false;
  g_chosen = false;
  const INT_PTR result = Dialog_Run(IDD_PASSWORD_REPORT, PasswordReportDialog);
  // Nothing of the report outlives the dialog, and the list is closed.
  g_report = PasswordReport();
  g_list.reset();
  // On false *chosen is left as the caller had it. A shut-down that began after the row was chosen
  // also discards the choice.
  if (result != 1 || !g_chosen || Session_Ending()) return false;
  *chosen = g_choice;
  return true;
}

void ReportDialog_SetPickerForTest(ReportPicker picker) { g_picker = picker; }

INT_PTR CALLBACK PasswordReportDialog(HWND dialog, UINT message, WPARAM wParam,
                                      LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      ReportDialog_OnInit(dialog);
      return FALSE;  // the focus is set
    case WM_NOTIFY:
      return ReportDialog_OnNotify(dialog, lParam);
    case WM_DESTROY:
      g_list.reset();  // the list is open only while the dialog is
      return FALSE;
    default:
      // Button presses reach the handlers of kReportButtons through this call.
      return Dialog_Dispatch(kReportShape, dialog, message, wParam);
  }
}
