// The keyword list and the record commands of the active section. Every
// positioning follows KEYWORD_TAG: keywords ascending by byte value, records
// marked deleted left out.
#include "sections/records_win.h"

#include "base/app_state.h"
#include "base/app_windows_win.h"
#include "base/dialog_shape_win.h"
#include "base/main_view_win.h"
#include "base/trace_win.h"
#include "base/ui_seam.h"
#include "resources/ids_pages.h"
#include "sections/keyword_order.h"
#include "sections/page_store_win.h"
#include "sections/pages_win.h"
#include "sections/save_failure.h"
#include "sections/section_keywords.h"
#include "storage/engine.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

char NewKeyword[NEW_KEYWORD_SIZE];

namespace {

// Entries are at most 49 characters; a choice reads one into this buffer.
enum { KEYWORD_BUFFER_SIZE = 100 };

// The list entry of the record the page shows.
LRESULT g_shownEntry = 0;

std::vector<std::string> KeywordList_Entries() {
  std::vector<std::string> entries;
  const LRESULT count = SendMessageA(KeywordList, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    const LRESULT length = SendMessageA(KeywordList, CB_GETLBTEXTLEN, i, 0);
    if (length < 0) continue;
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    SendMessageA(KeywordList, CB_GETLBTEXT, i,
                 reinterpret_cast<LPARAM>(text.data()));
    entries.push_back(text.data());
  }
  return entries;
}

// Where the current record stands before a pack: its number, and the
// number it gets when the pack replaces the table (lowered by the records
// marked deleted before it). Both 0 when no record is current or the
// current one is marked itself.
struct PackPlace {
  long before;
  long after;
};

PackPlace Compact_NotePlace(DATA4 *table) {
  if (d4eof(table)) return PackPlace{0, 0};
  const long noted = d4recNo(table);
  if (noted <= 0 || d4deleted(table)) return PackPlace{0, 0};
  TAG4 *tag = d4tagSelected(table);
  d4tagSelect(table, nullptr);
  long marked = 0;
  for (long r = 1; r < noted; ++r)
    if (d4go(table, r) == 0 && d4deleted(table)) ++marked;
  d4go(table, noted);
  d4tagSelect(table, tag);
  return PackPlace{noted, noted - marked};
}

// After the section's table was closed under it: the handles are dropped,
// the page and the list emptied and the record commands greyed.
void Section_Forget(LiveSection &section) {
  *section.tables = SectionState{};
  Page_Clear(section);
  Page_SetEditable(section, false);
  SendMessageA(KeywordList, CB_RESETCONTENT, 0, 0);
  View_CommandsChanged();
}

void KeywordDialog_OnInit(HWND dialog) {
  std::memset(NewKeyword, 0, sizeof NewKeyword);
  SendDlgItemMessageA(dialog, IDC_KEYWORD_TEXT, EM_LIMITTEXT,
                      NEW_KEYWORD_SIZE - 1, 0);
  SetFocus(GetDlgItem(dialog, IDC_KEYWORD_TEXT));
}

void KeywordDialog_OnOk(HWND dialog) {
  std::memset(NewKeyword, 0, sizeof NewKeyword);
  GetDlgItemTextA(dialog, IDC_KEYWORD_TEXT, NewKeyword, NEW_KEYWORD_SIZE);
  if (NewKeyword[0] == '\0')
    std::snprintf(NewKeyword, sizeof NewKeyword, "Untitled_%lu",
                  static_cast<unsigned long>(GetTickCount() & 0xFFFFu));
  EndDialog(dialog, 1);
}

}  // namespace

void KeywordList_Fill(LiveSection &section) {
  // A section may hold thousands of records: while their entries go in,
  // the list is not drawn (nor its scroll range worked out again for each)
  // and its storage is reserved for all of them at once. Each goes in
  // through the combo box's own CB_ADDSTRING, in the form the control
  // keeps, so that it is not converted inside, and straight to the combo
  // box class's procedure: the list's subclass (its name for screen
  // readers) answers nothing of this, and a message through a subclass
  // costs a window property lookup, which under Wine is a call to its
  // server each time.
  SendMessageA(KeywordList, WM_SETREDRAW, FALSE, 0);
  SendMessageA(KeywordList, CB_RESETCONTENT, 0, 0);
  if (Live_Table(section) != nullptr) {
    const std::vector<std::string> keywords =
        Section_Keywords(section.row->code);
    Trace_Mark("fill: keywords read");
    SendMessageA(KeywordList, CB_INITSTORAGE, keywords.size(),
                 static_cast<LPARAM>(keywords.size() * NEW_KEYWORD_SIZE));
    const WNDPROC combo =
        reinterpret_cast<WNDPROC>(GetClassLongPtrW(KeywordList, GCLP_WNDPROC));
    for (const std::string &text : keywords) {
      char entry[NEW_KEYWORD_SIZE] = {0};
      u4ncpy(entry, text.c_str(), sizeof entry);
      wchar_t wide[NEW_KEYWORD_SIZE] = {0};
      MultiByteToWideChar(CP_ACP, 0, entry, -1, wide, NEW_KEYWORD_SIZE);
      CallWindowProcW(combo, KeywordList, CB_ADDSTRING, 0,
                      reinterpret_cast<LPARAM>(wide));
    }
  }
  SendMessageA(KeywordList, CB_SETCURSEL, 0, 0);
  SendMessageA(KeywordList, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(KeywordList, nullptr, TRUE);
  g_shownEntry = 0;
}

void KeywordList_Clear() {
  SendMessageA(KeywordList, CB_RESETCONTENT, 0, 0);
  g_shownEntry = 0;
}

void KeywordList_SelectShown() {
  SendMessageA(KeywordList, CB_SETCURSEL, g_shownEntry, 0);
}

bool KeywordList_ShowRecord(LiveSection &section, long record) {
  DATA4 *table = Live_Table(section);
  if (table == nullptr || record <= 0) return false;
  // The list holds the records in tag order: the entry is the record's
  // place in that walk.
  LRESULT entry = 0;
  bool found = false;
  for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1), ++entry) {
    if (d4recNo(table) == record) {
      found = true;
      break;
    }
  }
  if (!found || entry >= SendMessageA(KeywordList, CB_GETCOUNT, 0, 0)) {
    Section_Top(section);
    Page_ReadRecord(section);
    return false;
  }
  SendMessageA(KeywordList, CB_SETCURSEL, entry, 0);
  g_shownEntry = entry;
  Page_ReadRecord(section);
  return true;
}

void Section_Top(LiveSection &section) {
  DATA4 *table = Live_Table(section);
  if (table == nullptr) return;
  // A damaged index is rebuilt at once, and the list shows it afresh.
  if (d4top(table) == e4index && Section_RepairIndex(section.row->code))
    KeywordList_Fill(section);
}

void Record_Seek(LiveSection &section, const char *text) {
  DATA4 *table = Live_Table(section);
  if (table == nullptr || text == nullptr) return;
  if (d4seek(table, text) == e4index &&
      Section_RepairIndex(section.row->code)) {
    KeywordList_Fill(section);
    SendMessageA(KeywordList, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(text));
    d4seek(table, text);
  }
  g_shownEntry = SendMessageA(KeywordList, CB_GETCURSEL, 0, 0);
  Trace_Mark("choice: sought");
  Page_ReadRecord(section);
}

void KeywordList_Choose(LiveSection &section) {
  Trace_Mark("choice: begun");
  if (!Page_Store(section)) {
    KeywordList_SelectShown();
    return;
  }
  if (Session_Ending()) return;
  Trace_Mark("choice: stored");
  // The entries are at most 49 characters; a longer one is not read, so the
  // buffer can never be overrun.
  char text[KEYWORD_BUFFER_SIZE] = {0};
  const LRESULT index = SendMessageA(KeywordList, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return;
  const LRESULT length = SendMessageA(KeywordList, CB_GETLBTEXTLEN, index, 0);
  if (length == CB_ERR || length >= KEYWORD_BUFFER_SIZE) return;
  SendMessageA(KeywordList, CB_GETLBTEXT, index,
               reinterpret_cast<LPARAM>(text));
  if (text[0] != '\0') Record_Seek(section, text);
  Trace_Mark("choice: record shown");
}

bool Keyword_Ask() {
  const INT_PTR result = Dialog_Run(IDD_KEYWORD, KeywordDialog);
  if (result <= 0 || Session_Ending()) return false;
  const int index = Keyword_InsertIndex(KeywordList_Entries(), NewKeyword);
  const LRESULT at = SendMessageA(KeywordList, CB_INSERTSTRING, index,
                                  reinterpret_cast<LPARAM>(NewKeyword));
  SendMessageA(KeywordList, CB_SETCURSEL, at, 0);
  g_shownEntry = at;
  return true;
}

namespace {
const DialogButton kKeywordButtons[] = {{IDOK, KeywordDialog_OnOk}};
const DialogShape kKeywordDialogShape =
    Dialog_Shape(KeywordDialog_OnInit, kKeywordButtons, 0, false, TRUE);
}  // namespace

INT_PTR CALLBACK KeywordDialog(HWND dialog, UINT message, WPARAM wParam,
                               LPARAM) {
  return Dialog_Dispatch(kKeywordDialogShape, dialog, message, wParam);
}

void Record_Add(LiveSection &section) {
  if (Live_Table(section) == nullptr) return;
  if (!Keyword_Ask()) return;
  // A shut-down that ran inside the dialog has closed the table.
  if (Session_Ending()) return;
  DATA4 *table = Live_Table(section);
  if (table == nullptr) return;
  if (d4appendBlank(table) != 0) {
    // Nothing was appended, and a change still pending (a record added
    // before) may have been lost with the write that failed: the keyword
    // must not land on another record, and the list shows what the table
    // holds, from its first record.
    KeywordList_Fill(section);
    Ui_MessageBox("The new record could not be added.", "Add Record",
                  UI_MB_OK | UI_MB_ICONERROR);
    return;
  }
  f4assign(d4field(table, "KEYWORD"), NewKeyword);
  section.unreadRecord = 0;  // the page is on the new record now
  Page_SetEditable(section, true);
}

void Record_Delete(LiveSection &section) {
  if (Live_Table(section) == nullptr) return;
  if (Ui_MessageBox("Are you sure you want to delete this record?",
                    "Delete Record",
                    UI_MB_ICONWARNING | UI_MB_YESNO) != UI_IDYES)
    return;
  if (Session_Ending()) return;
  DATA4 *table = Live_Table(section);
  if (table == nullptr) return;
  const int marked = d4delete(table);
  if (marked < 0) {
    // Nothing was marked (the record could not be read): it stays, with
    // its entry in the list.
    const std::string text =
        "The record could not be deleted: " + Save_CauseText(marked) + ".";
    Ui_MessageBox(text.c_str(), "Delete Record", UI_MB_OK | UI_MB_ICONERROR);
    return;
  }
  const int rc = d4flush(table);
  if (rc < 0 && rc != e4index) {
    // The mark did not reach the file: the record is still there, and the
    // list shows what the table holds, from its first record.
    KeywordList_Fill(section);
    const std::string text =
        "The record could not be deleted: " + Save_CauseText(rc) + ".";
    Ui_MessageBox(text.c_str(), "Delete Record", UI_MB_OK | UI_MB_ICONERROR);
    return;
  }
  const LRESULT entry = SendMessageA(KeywordList, CB_GETCURSEL, 0, 0);
  SendMessageA(KeywordList, CB_DELETESTRING, entry, 0);
  SendMessageA(KeywordList, CB_SETCURSEL, 0, 0);
  g_shownEntry = 0;
  Section_Top(section);
  Page_Load(section);
}

void Section_Compact(LiveSection &section) {
  DATA4 *table = Live_Table(section);
  if (table == nullptr || d4recCount(table) <= 0) return;
  const PackPlace place = Compact_NotePlace(table);
  const int packed = d4pack(table);
  // Only a pack that replaced the table renumbered its records.
  const bool replaced = packed == r4success || packed == e4index;
  const int compressed = packed == e4open ? e4open : d4memoCompress(table);
  if (compressed == e4open) {
    // The table could not be opened again after its files were replaced:
    // its handle is closed, and the section shows and takes nothing.
    Section_Forget(section);
    Ui_MessageBox(
        "This section could not be compacted because an unknown error "
        "occurred.",
        "Section Info", UI_MB_OK | UI_MB_ICONERROR);
    return;
  }
  d4top(table);
  const long shown = replaced ? place.after : place.before;
  if (shown > 0) {
    d4go(table, shown);
  } else {
    d4bottom(table);
    d4skip(table, 1);  // past the last record: none current
  }
  if (packed == 0 && compressed == 0)
    Ui_MessageBox("Section successfully compacted.", "Section Info",
                  UI_MB_OK | UI_MB_ICONINFORMATION);
  else
    Ui_MessageBox(
        "This section could not be compacted because an unknown error "
        "occurred.",
        "Section Info", UI_MB_OK | UI_MB_ICONERROR);
}

void KeywordList_Fill(SectionCode code) {
  if (LiveSection *section = Live_Section(code)) {
    KeywordList_Fill(*section);
    return;
  }
  SendMessageA(KeywordList, CB_RESETCONTENT, 0, 0);
  SendMessageA(KeywordList, CB_SETCURSEL, 0, 0);
  g_shownEntry = 0;
}

void Section_Top(SectionCode code) {
  if (LiveSection *section = Live_Section(code)) Section_Top(*section);
}

void Record_Seek(SectionCode code, const char *text) {
  if (LiveSection *section = Live_Section(code)) Record_Seek(*section, text);
}

void Record_Add(SectionCode code) {
  if (LiveSection *section = Live_Section(code)) Record_Add(*section);
}

void Record_Delete(SectionCode code) {
  if (LiveSection *section = Live_Section(code)) Record_Delete(*section);
}

void Section_Compact(SectionCode code) {
  if (LiveSection *section = Live_Section(code)) Section_Compact(*section);
}
