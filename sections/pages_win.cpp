// The record pages. Each page remembers the text it showed for every field
// when it was loaded; a save assigns only the fields whose control now shows
// something else, so that viewing a record never changes it.
#include "sections/pages_win.h"

#include "base/app_windows_win.h"
#include "base/text_strings.h"
#include "base/ui_seam.h"
#include "sections/page_bindings.h"
#include "storage/engine.h"
#include "storage/secret_wipe.h"
#include "storage/text.h"

#include <windows.h>

#include <string>
#include <vector>

namespace {

// The texts of a page are a record's fields, passwords among them: every
// copy made here is wiped before its memory is given back.

// The control's text, at most binding.limit characters, trailing blanks cut.
std::string ControlText(HWND page, const PageBinding &binding) {
  std::vector<char> buffer(binding.width, '\0');
  GetDlgItemTextA(page, binding.controlId, buffer.data(),
                  static_cast<int>(binding.width));
  Text_TrimRight(buffer.data());
  std::string text = buffer.data();
  Secret_Wipe(buffer.data(), buffer.size());
  return text;
}

void WipeTexts(std::vector<std::string> *texts) {
  for (std::string &text : *texts) Secret_WipeString(&text);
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
  const bool shows = length >= 0 &&
                     static_cast<unsigned>(length) <= binding.limit &&
                     text == buffer.data();
  Secret_Wipe(buffer.data(), buffer.size());
  return shows;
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

// The current record's keyword, trailing blanks cut; empty with none.
std::string RecordKeyword(DATA4 *table) {
  if (d4eof(table)) return std::string();
  std::string text = f4str(d4field(table, "KEYWORD"));
  Text_TrimRight(&text[0]);
  return text.c_str();
}

// Whether any control of the page takes typing. A page whose controls are
// all read-only holds nothing typed since it was shown or saved: a save
// that failed leaves the page writable, and only Edit Record and Add
// Record make it so.
bool Page_TakesTyping(const LiveSection &section) {
  if (section.editKnownFor == section.page) return section.editable;
  const PageLayout &layout = *section.layout;
  for (int i = 0; i < layout.count; ++i) {
    HWND control = GetDlgItem(section.page, layout.bindings[i].controlId);
    if (control != nullptr &&
        (GetWindowLongA(control, GWL_STYLE) & ES_READONLY) == 0)
      return true;
  }
  return false;
}

// Assigns every field whose control shows something other than what was
// loaded; a password that cannot be stored is put back on the page. True
// when one was refused.
bool Page_AssignChanges(LiveSection &section, DATA4 *table) {
  const PageLayout &layout = *section.layout;
  bool refused = false;
  for (int i = 0; i < layout.count; ++i) {
    const PageBinding &binding = layout.bindings[i];
    std::string &before = section.shown[static_cast<size_t>(i)];
    std::string text = ControlText(section.page, binding);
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
        Secret_WipeString(&before);
        before = text;
        break;
      }
      case PAGE_SAVE_REFUSE:
        SetDlgItemTextA(section.page, binding.controlId, before.c_str());
        refused = true;
        break;
    }
    Secret_WipeString(&store);
    Secret_WipeString(&text);
  }
  return refused;
}

// The keyword list's selected entry, trailing blanks cut: the keyword of
// the record the page is put on (the record itself may not read).
std::string SelectedKeyword() {
  const LRESULT index = SendMessageA(KeywordList, CB_GETCURSEL, 0, 0);
  if (index == CB_ERR) return std::string();
  const LRESULT length = SendMessageA(KeywordList, CB_GETLBTEXTLEN, index, 0);
  if (length == CB_ERR) return std::string();
  std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
  SendMessageA(KeywordList, CB_GETLBTEXT, index,
               reinterpret_cast<LPARAM>(text.data()));
  std::string keyword = text.data();
  while (!keyword.empty() && keyword.back() == ' ') keyword.pop_back();
  return keyword;
}

void Page_TellUnread(const LiveSection &section) {
  const std::string text = "The record \"" + section.unreadKeyword +
                           "\" of the " + section.row->menuName +
                           " section could not be read. It has been left as "
                           "it is.";
  Ui_MessageBox(text.c_str(), "Record Not Read", UI_MB_OK | UI_MB_ICONWARNING);
}

// The current record could not be read (another program cut the table, or
// a read failed): the page shows nothing of it, takes no typing, and the
// person is told, once for each record the page is put on.
void Page_ShowUnread(LiveSection &section, DATA4 *table) {
  const long record = d4recNo(table);
  const bool told = section.unreadRecord == record;
  Page_Clear(section);
  section.unreadRecord = record;
  section.unreadKeyword = SelectedKeyword();
  Page_SetEditable(section, false);
  if (!told) Page_TellUnread(section);
}

void Page_ForgetUnsaved(LiveSection &section) {
  section.unsavedKeyword.clear();
  section.appendLost = false;
}

}  // namespace

void Page_ReadRecord(LiveSection &section) {
  DATA4 *table = Live_Table(section);
  HWND page = section.page;
  if (page == nullptr || table == nullptr) return;
  Page_ForgetUnsaved(section);
  if (d4readRecord(table) == e4read) {
    Page_ShowUnread(section, table);
    return;
  }
  section.unreadRecord = 0;
  section.unreadKeyword.clear();
  const PageLayout &layout = *section.layout;
  for (int i = 0; i < layout.count; ++i) {
    const PageBinding &binding = layout.bindings[i];
    FIELD4 *field = d4field(table, binding.field);
    const char *stored = binding.memo ? f4memoStr(field) : f4str(field);
    std::string text = Page_ShownText(binding, stored, CurrentAccount);
    // A control that already shows exactly this text is left alone: set
    // again, it would only be drawn again. What it shows is read from the
    // control itself, so an edit not saved never stays for another record.
    // A save compares with what the control shows after the load: that is
    // text when it showed it already, else it is read back once set.
    std::string &loaded = section.shown[static_cast<size_t>(i)];
    Secret_WipeString(&loaded);
    if (ControlShows(page, binding, text)) {
      loaded = Text_TrimmedRight(text);
    } else {
      SetDlgItemTextA(page, binding.controlId, text.c_str());
      loaded = ControlText(page, binding);
    }
    Secret_WipeString(&text);
    if (binding.scrambled) {
      const LRESULT mask = HidePasswords == 1 ? '*' : 0;
      if (SendDlgItemMessageA(page, binding.controlId, EM_GETPASSWORDCHAR, 0,
                              0) != mask)
        Page_SetMask(page, binding);
    }
  }
  SetFocus(GetDlgItem(page, layout.focusControl));
}

void Page_Load(LiveSection &section) {
  DATA4 *table = Live_Table(section);
  if (table == nullptr || d4recCount(table) <= 0) return;
  Page_ReadRecord(section);
}

int Page_Save(LiveSection &section) {
  DATA4 *table = Live_Table(section);
  if (section.page == nullptr) return r4success;
  if (table == nullptr) {
    Page_SetEditable(section, false);
    return r4success;
  }
  if (section.appendLost && d4eof(table)) {
    // The new record went with the write that failed: it is made again,
    // and every field the page shows is assigned to it once more.
    const int rc = d4appendBlank(table);
    if (rc < 0) return rc;
    f4assign(d4field(table, "KEYWORD"), section.unsavedKeyword.c_str());
  }
  section.appendLost = false;
  std::vector<std::string> before = section.shown;
  const std::string keyword = RecordKeyword(table);
  // Reading the controls back is left out where nothing can have been
  // typed (the keyword choices of a person browsing).
  // A record that could not be read is left as it is.
  const bool refused = section.unreadRecord == 0 && Page_TakesTyping(section) &&
                       Page_AssignChanges(section, table);
  if (refused) Page_ReportPassword();
  const int rc = d4flush(table);
  if (rc < 0 && rc != e4index) {
    // The engine has put the stored record back into its buffer (or, for a
    // new one, dropped it): the page keeps the typing, stays writable, and
    // the next save assigns every changed field again.
    WipeTexts(&section.shown);
    section.shown.swap(before);
    section.unsavedKeyword = keyword;
    section.appendLost = d4eof(table) != 0;
    return rc;
  }
  WipeTexts(&before);
  // e4index: the record is in the table and its index is made again from
  // it at the next open.
  Page_ForgetUnsaved(section);
  Page_SetEditable(section, false);
  return rc;
}

void Page_SetEditable(LiveSection &section, bool editable) {
  HWND page = section.page;
  if (page == nullptr) return;
  if (editable && section.unreadRecord != 0) {
    // Edit Record on a record that could not be read: it stays read-only.
    Page_TellUnread(section);
    editable = false;
  }
  // A control already in that state is left alone: the message restyles
  // and redraws it all the same, and a switch or a save asks this of every
  // control of a page that mostly is read-only already.
  if (section.editKnownFor == page && section.editable == editable) return;
  const PageLayout &layout = *section.layout;
  for (int i = 0; i < layout.count; ++i) {
    HWND control = GetDlgItem(page, layout.bindings[i].controlId);
    const bool readOnly =
        (GetWindowLongA(control, GWL_STYLE) & ES_READONLY) != 0;
    if (control != nullptr && readOnly == editable)
      SendMessageA(control, EM_SETREADONLY, editable ? 0 : 1, 0);
  }
  section.editKnownFor = page;
  section.editable = editable;
}

void Page_Clear(LiveSection &section) {
  if (section.page == nullptr) return;
  Page_ForgetUnsaved(section);
  section.unreadRecord = 0;
  section.unreadKeyword.clear();
  const PageLayout &layout = *section.layout;
  for (int i = 0; i < layout.count; ++i) {
    SetDlgItemTextA(section.page, layout.bindings[i].controlId, "");
    Secret_WipeString(&section.shown[static_cast<size_t>(i)]);
  }
}

void Page_ReadRecord(SectionCode code) {
  if (LiveSection *section = Live_Section(code)) Page_ReadRecord(*section);
}

void Page_Load(SectionCode code) {
  if (LiveSection *section = Live_Section(code)) Page_Load(*section);
}

int Page_Save(SectionCode code) {
  LiveSection *section = Live_Section(code);
  return section != nullptr ? Page_Save(*section) : r4success;
}

void Page_SetEditable(SectionCode code, bool editable) {
  if (LiveSection *section = Live_Section(code))
    Page_SetEditable(*section, editable);
}

const std::string &Page_UnsavedKeyword(SectionCode code) {
  static const std::string none;
  const LiveSection *section = Live_Section(code);
  return section != nullptr ? section->unsavedKeyword : none;
}
