// The Find dialog and the search across the open account's sections.
#include "app/find_win.h"

#include "accounts/session_win.h"
#include "base/accessible_name_win.h"
#include "base/app_windows_win.h"
#include "base/dialog_keys_win.h"
#include "base/dialog_shape_win.h"
#include "sections/field_copy_win.h"
#include "sections/page_windows_win.h"
#include "resources/resource.h"
#include "sections/page_store_win.h"
#include "sections/pages_win.h"
#include "sections/records_win.h"
#include "sections/section_state.h"
#include "sections/section_tables.h"

#include <commctrl.h>

namespace {

// Runs a text search over the sections of the open account and brings the chosen record into view.
// Find_Run opens the dialog, whose search fills g_hits; a list line for a hit carries its index in
// that vector as item data. Choosing a line leaves the index in g_chosen and ends the dialog, and
// Find_Run then hands that hit to Find_Show. Searching and showing both store the edited page
// first and give up when that fails.
enum { FIND_TEXT_SIZE = 256 };

// The results of the dialog's last search, and the one chosen.
std::vector<SearchHit> g_hits;
// An index into g_hits, or -1 while nothing is chosen. FindDialog_OnInit resets it, so a cancelled
// dialog cannot bring back an earlier choice.
int g_chosen = -1;

// A line of the result list that names no record: choosing it does nothing.
void FindDialog_AddNote(HWND list, const std::string &text) {
  const LRESULT at = SendMessageA(list, LB_ADDSTRING, 0,
                                  reinterpret_cast<LPARAM>(text.c_str()));
  // The -1 fails the range test in FindDialog_Choose. Without it the line would keep the default
  // item data 0 and pass for the first hit.
  SendMessageA(list, LB_SETITEMDATA, at, static_cast<LPARAM>(-1));
}

void FindDialog_Search(HWND dialog) {
  char text[FIND_TEXT_SIZE] = {};
  GetDlgItemTextA(dialog, IDC_FIND_TEXT, text, sizeof text);
  HWND list = GetDlgItem(dialog, IDC_FIND_RESULTS);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  long unreadable = 0;
  // The list was emptied before this, because the item data of old lines would index into the new
  // hits.
  g_hits = Find_Search(text, &unreadable);
  const std::string unread = Find_UnreadLine(unreadable);
  if (g_hits.empty()) {
    FindDialog_AddNote(list, "Nothing was found.");
    if (!unread.empty()) FindDialog_AddNote(list, unread);
    return;
  }
  // Drawn once, when every result is in (not once per result).
  SendMessageA(list, WM_SETREDRAW, FALSE, 0);
  // Room is reserved in one go, at an estimated 64 bytes a line: 100 hits ask for 6400 bytes.
  // Longer lines still fit, since the list grows as needed.
  SendMessageA(list, LB_INITSTORAGE, g_hits.size(), g_hits.size() * 64);
  const std::vector<std::string> lines = Find_ResultLines(g_hits);
  for (size_t i = 0; i < g_hits.size(); ++i) {
    LRESULT at = SendMessageA(list, LB_ADDSTRING, 0,
                              reinterpret_cast<LPARAM>(lines[i].c_str()));
    // The data is the hit's index and not the line's position, so a line still finds its hit if
    // the list places it elsewhere than at the end.
    SendMessageA(list, LB_SETITEMDATA, at, static_cast<LPARAM>(i));
  }
  if (!unread.empty()) FindDialog_AddNote(list, unread);
  // With the first result selected, Enter in the list has something to choose at once.
  SendMessageA(list, LB_SETCURSEL, 0, 0);
  SendMessageA(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

// Ends the dialog with the selected result chosen; false when none is.
bool FindDialog_Choose(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_FIND_RESULTS);
  LRESULT at = SendMessageA(list, LB_GETCURSEL, 0, 0);
  if (at == LB_ERR) return false;
  LRESULT index = SendMessageA(list, LB_GETITEMDATA, at, 0);
  // Turns away the -1 of a note line, and an index beyond the hits now held.
  if (index < 0 || static_cast<size_t>(index) >= g_hits.size()) return false;
  g_chosen = static_cast<int>(index);
  EndDialog(dialog, 1);
  return true;
}

// Enter: in the result list it chooses; elsewhere it searches.
void FindDialog_OnEnter(HWND dialog) {
  // When the list has the focus but its line cannot be chosen, a note for example, the test fails
  // and Enter searches again.
  if (GetFocus() == GetDlgItem(dialog, IDC_FIND_RESULTS) &&
      FindDialog_Choose(dialog))
    return;
  FindDialog_Search(dialog);
}

INT_PTR FindDialog_OnCommand(HWND dialog, WPARAM wParam) {
  switch (LOWORD(wParam)) {
    case IDC_FIND_GO:
    case IDOK:
      FindDialog_OnEnter(dialog);
      return TRUE;
    case IDC_FIND_RESULTS:
      if (HIWORD(wParam) == LBN_DBLCLK) FindDialog_Choose(dialog);
      return TRUE;
    case IDCANCEL:
      EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

void FindDialog_OnInit(HWND dialog) {
  g_hits.clear();
  g_chosen = -1;
  // One less than the buffer in FindDialog_Search, which needs its last byte for the terminating
  // null: 255 characters can be typed.
  SendDlgItemMessageA(dialog, IDC_FIND_TEXT, EM_LIMITTEXT, FIND_TEXT_SIZE - 1,
                      0);
  Dialog_PutInReadingOrder(dialog);
  // The list of what was found has no label of its own.
  Accessible_SetName(GetDlgItem(dialog, IDC_FIND_RESULTS), "Records found");
  SetFocus(GetDlgItem(dialog, IDC_FIND_TEXT));
}

}  // namespace

std::string Find_SectionName(SectionCode code) {
  const SectionInfo *info = Section_Info(code);
  if (info == nullptr) return "?";
  char text[64] = {};
  HMENU menu = GetMenu(MainWindow);
  if (menu != nullptr &&
      GetMenuStringA(menu, static_cast<UINT>(info->navCommand), text,
                     sizeof text, MF_BYCOMMAND) > 0) {
    std::string item = text;
    // The accelerator follows a tab in the menu text, so "Credit Cards\tCtrl+2" is cut to "Credit
    // Cards". Without a tab, find gives npos and substr keeps the whole text.
    item = Search_LabelText(item.substr(0, item.find('\t')));
    if (!item.empty()) return item;
  }
  return info->title;
}

namespace {
bool Find_IsLabel(HWND window) {
  char name[16] = {};
  GetClassNameA(window, name, sizeof name);
  if (lstrcmpiA(name, "Static") == 0) return true;
  // The button type is a value in the low style bits, not a flag of its own, so it has to be
  // masked out before it is compared.
  return lstrcmpiA(name, "Button") == 0 &&
         (GetWindowLongA(window, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}
}  // namespace

std::string Find_FieldLabel(SectionCode code, const std::string &field) {
  const SectionInfo *info = Section_Info(code);
  if (info == nullptr) return field;
  if (field == info->fields[SECTION_KEYWORD_POSITION].name) return "Keyword";
  // Each field's label stands just before it on its page.
  HWND control = FieldCopy_PageControl(code, field.c_str());
  // The previous window in z-order, which for a page's controls follows the order they were
  // created in. Moving a control in that order changes the label found here; if it is no label or
  // has no text, the field's own name is used.
  HWND label = control != nullptr ? GetWindow(control, GW_HWNDPREV) : nullptr;
  if (label != nullptr && Find_IsLabel(label)) {
    char text[128] = {};
    GetWindowTextA(label, text, sizeof text);
    const std::string name = Search_LabelText(text);
    if (!name.empty()) return name;
  }
  return field;
}

std::string Find_ResultText(const SearchHit &hit) {
  std::string line = Find_SectionName(hit.code) + ": " + hit.keyword + " (" +
                     Find_FieldLabel(hit.code, hit.field);
  if (!hit.excerpt.empty()) line += ": " + hit.excerpt;
  return line + ")";
}

std::vector<std::string> Find_ResultLines(const std::vector<SearchHit> &hits) {
  std::vector<std::string> lines;
  lines.reserve(hits.size());
  for (const SearchHit &hit : hits) lines.push_back(Find_ResultText(hit));
  // Lines that still read alike (equal keywords, equal texts) are told
  // apart by their place among them, which is their order in the list.
  std::vector<std::string> told = lines;
  // For lines A, B, A the first A becomes "A, 1 of 2", the last "A, 2 of 2", and B stays as it is.
  // Comparison reads lines while the endings go to told, since a line already changed would no
  // longer match its equals.
  for (size_t i = 0; i < lines.size(); ++i) {
    size_t place = 0, count = 0;
    for (size_t j = 0; j < lines.size(); ++j) {
      if (lines[j] != lines[i]) continue;
      ++count;
      if (j <= i) ++place;
    }
    if (count > 1)
      told[i] += ", " + std::to_string(place) + " of " + std::to_string(count);
  }
  return told;
}

std::string Find_UnreadLine(long unreadable) {
  if (unreadable <= 0) return std::string();
  if (unreadable == 1) return "1 record could not be read.";
  return std::to_string(unreadable) + " records could not be read.";
}

std::vector<SearchHit> Find_Search(const std::string &text, long *unreadable) {
  std::vector<SearchHit> hits;
  long unread = 0;
  // Set before the early returns, so the caller's count is defined on those paths too.
  if (unreadable != nullptr) *unreadable = 0;
  if (CurrentAccount == ACCOUNT_NONE || text.empty()) return hits;
  const std::string folded = Search_Folded(text);
  const SectionCode active = CurrentSection;
  // The search reads tables, not the page's controls, so unsaved typing would be missed if the
  // page were not stored first.
  if (active != SECTION_NONE && !Page_Store(active)) return hits;
  for (const SectionInfo &info : SECTIONS) {
    // Tested before each section, so an ending session opens no further tables; the hits gathered
    // so far are still returned.
    if (Session_Ending()) break;
    if (info.code == active) {
      const LiveSection *shown = Live_Section(active);
      if (shown != nullptr)
        Search_Table(info, Live_Table(*shown), folded, &hits, &unread);
      continue;
    }
    // One handle per table: the section is opened only while it is
    // searched, through the same open as a switch (with its repairs).
    if (!Account_OpenFile(info.code, CurrentAccount)) continue;
    Search_Table(info, Section_State(info.code)->table, folded, &hits, &unread);
    // Pairs with the successful open above. The active section never gets here, so its table stays
    // open for the page.
    Section_CloseTable(info.code);
  }
  if (unreadable != nullptr) *unreadable = unread;
  return hits;
}

bool Find_Show(const SearchHit &hit) {
  if (CurrentAccount == ACCOUNT_NONE || Section_Info(hit.code) == nullptr)
    return false;
  if (hit.code != CurrentSection) {
    // Another section is reached by a switch; in the same section there is none, so the page is
    // stored directly before the list moves to another record.
    if (!Session_ShowSection(hit.code)) return false;
  } else if (!Page_Store(CurrentSection)) {
    return false;
  }
  if (Session_Ending()) return false;
  // Looked up after the switch, when the hit's section is the one shown.
  LiveSection *section = Live_Section(hit.code);
  if (section == nullptr || Live_Table(*section) == nullptr) return false;
  return KeywordList_ShowRecord(*section, hit.record);
}

void Find_Run() {
  if (CurrentAccount == ACCOUNT_NONE) return;
  INT_PTR result = Dialog_Run(IDD_FIND, FindDialog);
  if (result != 1 || Session_Ending() || g_chosen < 0 ||
      static_cast<size_t>(g_chosen) >= g_hits.size())
    return;
  // A copy, because g_hits is cleared before the hit is used and a reference would be left
  // dangling.
  const SearchHit hit = g_hits[static_cast<size_t>(g_chosen)];
  g_hits.clear();
  Find_Show(hit);
}

INT_PTR CALLBACK FindDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      FindDialog_OnInit(dialog);
      // FALSE tells the dialog manager to leave the focus where FindDialog_OnInit put it, in the
      // text field.
      return FALSE;
    case WM_COMMAND:
      return FindDialog_OnCommand(dialog, wParam);
    case WM_CLOSE:
      EndDialog(dialog, 0);
      return TRUE;
    default:
      return FALSE;
  }
}
