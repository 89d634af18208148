// The record pages. Each page remembers the text it showed for every field
// when it was loaded; a save assigns only the fields whose control now shows
// something else, so that viewing a record never changes it.
#include "sections/pages_win.h"

#include "base/ui_seam.h"
#include "sections/page_bindings.h"
#include "sections/page_windows_win.h"
#include "sections/section_state.h"
#include "storage/engine.h"
#include "storage/text.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// What each page showed after its last load or save, per binding.
std::vector<std::string> g_shown[PAGE_COUNT];

std::vector<std::string> &ShownTexts(const PageLayout &layout) {
  std::vector<std::string> &shown = g_shown[layout.code - 'V'];
  shown.resize(static_cast<size_t>(layout.count));
  return shown;
}

// The state Page_SetEditable last gave every control of each page, and the
// page window it was given to: asking each control (GetDlgItem and
// GetWindowLong, control by control) costs more than the rest of a
// keyword choice under Wine. Nothing else changes a control's read-only
// state.
struct PageEditState {
  HWND page = nullptr;  // null: not known
  bool editable = false;
};
PageEditState g_editState[PAGE_COUNT];

// The open table of the section, or null.
DATA4 *OpenTable(SectionCode code) {
  SectionState *state = Section_State(code);
  return state != nullptr ? state->table : nullptr;
}

// text without its trailing blanks, as Text_TrimRight cuts them.
std::string Trimmed(const std::string &text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  Text_TrimRight(buffer.data());
  return buffer.data();
}

// The control's text, at most binding.limit characters, trailing blanks cut.
std::string ControlText(HWND page, const PageBinding &binding) {
  std::vector<char> buffer(binding.width, '\0');
  GetDlgItemTextA(page, binding.controlId, buffer.data(),
                  static_cast<int>(binding.width));
  Text_TrimRight(buffer.data());
  return buffer.data();
}

// Whether the control shows exactly text (at most binding.limit
// characters), read with one call: a control holding more than limit
// characters shows something else whatever they are.
bool ControlShows(HWND page, const PageBinding &binding,
                  const std::string &text) {
  std::vector<char> buffer(static_cast<size_t>(binding.limit) + 2, '\0');
  const int length =
      GetWindowTextA(GetDlgItem(page, binding.controlId), buffer.data(),
                     static_cast<int>(buffer.size()));
  return length >= 0 && static_cast<unsigned>(length) <= binding.limit &&
         text == buffer.data();
}

void Page_SetMask(HWND page, const PageBinding &binding) {
  const WPARAM mask = HidePasswords == 1 ? '*' : 0;
  SendDlgItemMessageA(page, binding.controlId, EM_SETPASSWORDCHAR, mask, 0);
  InvalidateRect(GetDlgItem(page, binding.controlId), nullptr, TRUE);
}

void Page_ReportPassword() {
  Ui_MessageBox(
      "The password you typed cannot be stored as it is: one of its "
      "characters would not read back unchanged. The password stored "
      "before is kept.",
      "Password Not Saved", UI_MB_OK | UI_MB_ICONWARNING);
}

// A change the last save could not store: the record's keyword, and
// whether the record was a new one the failed write dropped.
struct Unsaved {
  std::string keyword;
  bool appendLost = false;
};
Unsaved g_unsaved[PAGE_COUNT];

// The current record's keyword, trailing blanks cut; empty with none.
std::string RecordKeyword(DATA4 *table) {
  if (d4eof(table)) return std::string();
  std::string text = f4str(d4field(table, "KEYWORD"));
  Text_TrimRight(&text[0]);
  return text.c_str();
}

// Assigns every field whose control shows something other than what was
// loaded; a password that cannot be stored is put back on the page. True
// when one was refused.
// Whether any control of the page takes typing. A page whose controls are
// all read-only holds nothing typed since it was shown or saved: a save
// that failed leaves the page writable, and only Edit Record and Add
// Record make it so.
bool Page_TakesTyping(const PageLayout &layout, HWND page) {
  const PageEditState &known = g_editState[layout.code - 'V'];
  if (known.page == page) return known.editable;
  for (int i = 0; i < layout.count; ++i) {
    HWND control = GetDlgItem(page, layout.bindings[i].controlId);
    if (control != nullptr &&
        (GetWindowLongA(control, GWL_STYLE) & ES_READONLY) == 0)
      return true;
  }
  return false;
}

bool Page_AssignChanges(const PageLayout &layout, HWND page, DATA4 *table,
                        std::vector<std::string> *shown) {
  bool refused = false;
  for (int i = 0; i < layout.count; ++i) {
    const PageBinding &binding = layout.bindings[i];
    std::string &before = (*shown)[static_cast<size_t>(i)];
    const std::string text = ControlText(page, binding);
    std::string store;
    switch (Page_DecideSave(binding, before, text, CurrentAccount, &store)) {
      case PAGE_SAVE_KEEP:
        break;
      case PAGE_SAVE_ASSIGN: {
        FIELD4 *field = d4field(table, binding.field);
        if (binding.memo)
          f4memoAssign(field, store.c_str());
        else
          f4assign(field, store.c_str());
        before = text;
        break;
      }
      case PAGE_SAVE_REFUSE:
        SetDlgItemTextA(page, binding.controlId, before.c_str());
        refused = true;
        break;
    }
  }
  return refused;
}

}  // namespace

void Page_ReadRecord(SectionCode code) {
  const PageLayout *layout = Page_Layout(code);
  HWND page = Page_Window(code);
  DATA4 *table = OpenTable(code);
  if (layout == nullptr || page == nullptr || table == nullptr) return;
  g_unsaved[layout->code - 'V'] = Unsaved{};
  std::vector<std::string> &shown = ShownTexts(*layout);
  for (int i = 0; i < layout->count; ++i) {
    const PageBinding &binding = layout->bindings[i];
    FIELD4 *field = d4field(table, binding.field);
    const char *stored = binding.memo ? f4memoStr(field) : f4str(field);
    const std::string text = Page_ShownText(binding, stored, CurrentAccount);
    // A control that already shows exactly this text is left alone: set
    // again, it would only be drawn again. What it shows is read from the
    // control itself, so an edit not saved never stays for another record.
    // A save compares with what the control shows after the load: that is
    // text when it showed it already, else it is read back once set.
    std::string &loaded = shown[static_cast<size_t>(i)];
    if (ControlShows(page, binding, text)) {
      loaded = Trimmed(text);
    } else {
      SetDlgItemTextA(page, binding.controlId, text.c_str());
      loaded = ControlText(page, binding);
    }
    if (binding.scrambled) {
      const LRESULT mask = HidePasswords == 1 ? '*' : 0;
      if (SendDlgItemMessageA(page, binding.controlId, EM_GETPASSWORDCHAR, 0,
                              0) != mask)
        Page_SetMask(page, binding);
    }
  }
  SetFocus(GetDlgItem(page, layout->focusControl));
}

void Page_Load(SectionCode code) {
  DATA4 *table = OpenTable(code);
  if (table == nullptr || d4recCount(table) <= 0) return;
  Page_ReadRecord(code);
}

int Page_Save(SectionCode code) {
  const PageLayout *layout = Page_Layout(code);
  HWND page = Page_Window(code);
  DATA4 *table = OpenTable(code);
  if (layout == nullptr || page == nullptr) return r4success;
  if (table == nullptr) {
    Page_SetEditable(code, false);
    return r4success;
  }
  Unsaved &unsaved = g_unsaved[layout->code - 'V'];
  if (unsaved.appendLost && d4eof(table)) {
    // The new record went with the write that failed: it is made again,
    // and every field the page shows is assigned to it once more.
    const int rc = d4appendBlank(table);
    if (rc < 0) return rc;
    f4assign(d4field(table, "KEYWORD"), unsaved.keyword.c_str());
  }
  unsaved.appendLost = false;
  std::vector<std::string> &shown = ShownTexts(*layout);
  const std::vector<std::string> before = shown;
  const std::string keyword = RecordKeyword(table);
  // Reading the controls back is left out where nothing can have been
  // typed (the keyword choices of a person browsing).
  const bool refused = Page_TakesTyping(*layout, page) &&
                       Page_AssignChanges(*layout, page, table, &shown);
  if (refused) Page_ReportPassword();
  const int rc = d4flush(table);
  if (rc < 0 && rc != e4index) {
    // The engine has put the stored record back into its buffer (or, for a
    // new one, dropped it): the page keeps the typing, stays writable, and
    // the next save assigns every changed field again.
    shown = before;
    unsaved.keyword = keyword;
    unsaved.appendLost = d4eof(table) != 0;
    return rc;
  }
  // e4index: the record is in the table and its index is made again from
  // it at the next open.
  unsaved = Unsaved{};
  Page_SetEditable(code, false);
  return rc;
}

const std::string &Page_UnsavedKeyword(SectionCode code) {
  static const std::string none;
  const PageLayout *layout = Page_Layout(code);
  if (layout == nullptr) return none;
  return g_unsaved[layout->code - 'V'].keyword;
}

void Page_SetEditable(SectionCode code, bool editable) {
  const PageLayout *layout = Page_Layout(code);
  HWND page = Page_Window(code);
  if (layout == nullptr || page == nullptr) return;
  // A control already in that state is left alone: the message restyles
  // and redraws it all the same, and a switch or a save asks this of every
  // control of a page that mostly is read-only already.
  PageEditState &known = g_editState[layout->code - 'V'];
  if (known.page == page && known.editable == editable) return;
  for (int i = 0; i < layout->count; ++i) {
    HWND control = GetDlgItem(page, layout->bindings[i].controlId);
    const bool readOnly =
        (GetWindowLongA(control, GWL_STYLE) & ES_READONLY) != 0;
    if (control != nullptr && readOnly == editable)
      SendMessageA(control, EM_SETREADONLY, editable ? 0 : 1, 0);
  }
  known.page = page;
  known.editable = editable;
}

void Page_Clear(SectionCode code) {
  const PageLayout *layout = Page_Layout(code);
  HWND page = Page_Window(code);
  if (layout == nullptr || page == nullptr) return;
  g_unsaved[layout->code - 'V'] = Unsaved{};
  std::vector<std::string> &shown = ShownTexts(*layout);
  for (int i = 0; i < layout->count; ++i) {
    SetDlgItemTextA(page, layout->bindings[i].controlId, "");
    shown[static_cast<size_t>(i)].clear();
  }
}
