// The fixture of the page and record tests: account 7 with its nine empty
// section tables in the test's program directory, records seeded straight
// through the engine, and the tables read back from disk.
#ifndef QUORVANE_TESTS_GUI_PAGES_FIXTURE_H
#define QUORVANE_TESTS_GUI_PAGES_FIXTURE_H

#include "app/main_children_win.h"
#include "base/app_state.h"
#include "base/app_windows_win.h"
#include "sections/page_bindings.h"
#include "sections/page_windows_win.h"
#include "sections/pages_win.h"
#include "sections/records_win.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"
#include "accounts/session_win.h"
#include "sections/section_tables.h"
#include "storage/engine.h"
#include "storage/scramble.h"
#include "storage/text.h"
#include "tests/gui/gui_support.h"

#include <windows.h>

#include <map>
#include <string>
#include <vector>

// Field name to text; KEYWORD included.
using PageRecord = std::map<std::string, std::string>;

class PagesTest : public GuiTest {
 protected:
  enum { ACCOUNT = 7 };

  void SetUp() override {
    GuiTest::SetUp();
    if (HasFatalFailure()) return;
    CurrentAccount = ACCOUNT;
    Section_CreateTables(ACCOUNT);
    CurrentSection = SECTION_NONE;
  }

  void TearDown() override {
    if (CurrentSection != SECTION_NONE) Section_Deactivate(CurrentSection);
    CurrentSection = SECTION_NONE;
    CurrentAccount = ACCOUNT_NONE;
    HidePasswords = 0;
    GuiTest::TearDown();
  }

  // The table's name as the engine takes it: directory, stem, digits.
  std::string TableName(SectionCode code) const {
    return AppDir() + std::to_string(ACCOUNT) + "\\" +
           Section_Info(code)->stem + std::to_string(ACCOUNT);
  }

  // Appends records to a closed section table.
  void Seed(SectionCode code, const std::vector<PageRecord> &records) {
    DATA4 *table = d4open(&Engine, TableName(code).c_str());
    ASSERT_NE(table, nullptr);
    for (const PageRecord &record : records) {
      ASSERT_EQ(d4appendBlank(table), 0);
      for (const auto &field : record) {
        FIELD4 *f = d4field(table, field.first.c_str());
        ASSERT_NE(f, nullptr) << field.first;
        if (f4type(f) == 'M')
          f4memoAssign(f, field.second.c_str());
        else
          f4assign(f, field.second.c_str());
      }
    }
    d4close(table);
  }

  // Marks records deleted by record number, in a closed table.
  void MarkDeleted(SectionCode code, const std::vector<long> &numbers) {
    DATA4 *table = d4open(&Engine, TableName(code).c_str());
    ASSERT_NE(table, nullptr);
    for (long n : numbers) {
      ASSERT_EQ(d4go(table, n), 0);
      d4delete(table);
    }
    d4close(table);
  }

  // Every record of a closed table in file order, with its deletion mark
  // as field "*DELETED" ("1" or "0"); character fields untrimmed.
  std::vector<PageRecord> ReadBack(SectionCode code) {
    std::vector<PageRecord> records;
    DATA4 *table = d4open(&Engine, TableName(code).c_str());
    EXPECT_NE(table, nullptr);
    if (table == nullptr) return records;
    d4tagSelect(table, nullptr);
    for (long n = 1; n <= d4recCount(table); ++n) {
      if (d4go(table, n) != 0) break;
      PageRecord record;
      for (int j = 1; j <= d4numFields(table); ++j) {
        FIELD4 *f = d4fieldJ(table, j);
        record[f4name(f)] = f4type(f) == 'M' ? f4memoStr(f) : f4str(f);
      }
      record["*DELETED"] = d4deleted(table) ? "1" : "0";
      records.push_back(record);
    }
    d4close(table);
    return records;
  }

  static std::string Trimmed(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  HWND Page(SectionCode code) const { return Page_Window(code); }
  HWND Control(SectionCode code, int id) const {
    return GetDlgItem(Page_Window(code), id);
  }
  std::string Text(SectionCode code, int id) const {
    return Gui_ItemText(Page_Window(code), id);
  }
  void SetText(SectionCode code, int id, const std::string &text) {
    SetDlgItemTextA(Page_Window(code), id, text.c_str());
  }
  bool ReadOnly(SectionCode code, int id) const {
    return (GetWindowLongA(Control(code, id), GWL_STYLE) & ES_READONLY) != 0;
  }

  // The keyword list's entries, trailing blanks cut.
  static std::vector<std::string> ListEntries() {
    std::vector<std::string> entries;
    const LRESULT count = SendMessageA(KeywordList, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
      char text[100] = {0};
      SendMessageA(KeywordList, CB_GETLBTEXT, i, (LPARAM)text);
      entries.push_back(Trimmed(text));
    }
    return entries;
  }
  static int ListSelection() {
    return (int)SendMessageA(KeywordList, CB_GETCURSEL, 0, 0);
  }

  // What the main window does when a keyword is chosen: save, then seek.
  static void ChooseEntry(int index) {
    SendMessageA(KeywordList, CB_SETCURSEL, index, 0);
    Page_Save(CurrentSection);
    char text[100] = {0};
    SendMessageA(KeywordList, CB_GETLBTEXT, index, (LPARAM)text);
    if (text[0] != '\0') Record_Seek(CurrentSection, text);
  }

  // Types text into a control as key presses would.
  static void Type(HWND control, const std::string &text) {
    for (char c : text)
      SendMessageA(control, WM_CHAR, (WPARAM)(unsigned char)c, 1);
  }
};

#endif
