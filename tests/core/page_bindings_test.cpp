// The page bindings against the section tables, and the text logic of a
// field's load and save.
#include "sections/keyword_order.h"
#include "sections/page_bindings.h"
#include "sections/section_catalog.h"
#include "storage/scramble.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

PageBinding FindBinding(SectionCode code, const char *field) {
  const PageLayout *layout = Page_Layout(code);
  for (int i = 0; layout != nullptr && i < layout->count; ++i)
    if (std::strcmp(layout->bindings[i].field, field) == 0)
      return layout->bindings[i];
  ADD_FAILURE() << "no binding of " << field;
  return PageBinding{};
}

}  // namespace

// The bindings derived from each section's row: every field of every table
// but KEYWORD is on its page exactly once, with the field's width as
// buffer, one less as limit, the memo and scrambled marks right; every
// control is on the page once, in the row's order.
TEST(PageBindings, MatchTheTableLayouts) {
  for (const SectionInfo &row : SECTIONS) {
    const SectionCode code = row.code;
    SCOPED_TRACE(std::string("section ") + static_cast<char>(code));
    const SectionInfo *info = Section_Info(code);
    const PageLayout *layout = Page_Layout(code);
    ASSERT_NE(info, nullptr);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->code, code);
    EXPECT_EQ(layout->templateId, info->pageTemplate);
    std::set<std::string> bound;
    std::set<int> controls;
    for (int i = 0; i < layout->count; ++i) {
      const PageBinding &b = layout->bindings[i];
      SCOPED_TRACE(b.field);
      EXPECT_EQ(b.controlId, info->controls[i].controlId);
      const FIELD4INFO *f = Section_LayoutField(*info, b.field);
      ASSERT_NE(f, nullptr) << "bound field not in the table";
      EXPECT_TRUE(bound.insert(b.field).second) << "field bound twice";
      EXPECT_TRUE(controls.insert(b.controlId).second) << "control twice";
      EXPECT_EQ(b.memo, f->type == 'M');
      EXPECT_EQ(b.width, b.memo ? 5120u : f->len);
      EXPECT_EQ(b.limit, b.width - 1);
      EXPECT_EQ(b.scrambled, std::strcmp(b.field, "PASSWORD") == 0);
    }
    for (const FIELD4INFO *f = info->fields; f->name != nullptr; ++f)
      if (std::strcmp(f->name, "KEYWORD") != 0) {
        EXPECT_EQ(bound.count(f->name), 1u) << f->name << " not on the page";
      }
    EXPECT_EQ(bound.count("KEYWORD"), 0u);
    EXPECT_EQ(layout->count, info->controlCount);
    EXPECT_EQ(layout->focusControl, layout->bindings[0].controlId);
  }
  EXPECT_EQ(Page_Layout(-1), nullptr);
  EXPECT_EQ(Page_Layout('U'), nullptr);
  EXPECT_EQ(Page_Layout('_'), nullptr);
}

TEST(PageBindings, FocusAndCreationOrder) {
  const struct {
    SectionCode code;
    int focus;
  } cases[] = {{'V', 1026}, {'W', 1033},  {'X', 1045}, {'Y', 1014}, {'Z', 1052},
               {'[', 1065}, {'\\', 1057}, {']', 1101}, {'^', 1102}};
  for (const auto &c : cases)
    EXPECT_EQ(Page_Layout(c.code)->focusControl, c.focus) << char(c.code);
  // The pages are created in the order of the rows.
  const SectionCode order[] = {'V', 'Y', 'W', 'X', 'Z', '[', '\\', ']', '^'};
  for (int i = 0; i < PAGE_COUNT; ++i) EXPECT_EQ(SECTIONS[i].code, order[i]);
}

// What the menus, the toolbar and the tips take from the rows: the codes
// are the toolbar's consecutive commands 'V' to '^' with images 6 to 14,
// each Navigation command leads back to its section, and every section has
// a tip.
TEST(SectionRows, GiveToolbarMenuAndTips) {
  for (int i = 0; i < SECTION_COUNT; ++i) {
    const SectionInfo *info = Section_Info(SECTION_WWW + i);
    ASSERT_NE(info, nullptr) << i;
    EXPECT_EQ(info->toolbarImage, 6 + i);
    EXPECT_EQ(Section_FromNavCommand(info->navCommand), info->code);
    ASSERT_NE(info->tip, nullptr);
    EXPECT_NE(info->tip[0], '\0');
  }
  EXPECT_EQ(Section_Info(SECTION_WWW - 1), nullptr);
  EXPECT_EQ(Section_Info(SECTION_PHONE + 1), nullptr);
  EXPECT_STREQ(Section_Info(SECTION_CC)->tip, "Credit Cards");
  EXPECT_STREQ(Section_Info(SECTION_PHONE)->tip,
               "Phone numbers and email addresses");
}

TEST(PageShownText, CutsToTheLimitAndTrims) {
  const PageBinding user = FindBinding('V', "USER_ID");  // C 50
  const PageBinding notes = FindBinding('V', "NOTES");
  const std::string full50(50, 'u');
  const std::string memo(6000, 'n');
  const struct {
    const PageBinding *binding;
    std::string stored;
    std::string shown;
  } cases[] = {
      {&user, "alice" + std::string(45, ' '), "alice"},
      {&user, std::string(50, ' '), ""},
      {&user, "  lead  ", "  lead"},
      {&user, full50, std::string(49, 'u')},
      {&notes, memo, std::string(5119, 'n')},
      {&notes, "line\r\n\r\n  ", "line\r\n\r\n"},
      {&notes, "", ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Page_ShownText(*c.binding, c.stored.c_str(), 7), c.shown)
        << "stored '" << c.stored.substr(0, 20) << "'";
  EXPECT_EQ(Page_ShownText(user, nullptr, 7), "");
}

TEST(PageShownText, UnscramblesPasswordsWithTheAccount) {
  const PageBinding password = FindBinding('[', "PASSWORD");
  const std::string stored = std::string(Text_Scramble("s3cret", 7)) +
                             std::string(44, ' ');  // blank-padded field
  EXPECT_EQ(Page_ShownText(password, stored.c_str(), 7), "s3cret");
  EXPECT_NE(Page_ShownText(password, stored.c_str(), 8), "s3cret");
}

TEST(PageDecideSave, AssignsOnlyWhatChanged) {
  const PageBinding user = FindBinding('V', "USER_ID");
  const PageBinding notes = FindBinding(']', "NOTES");
  const PageBinding password = FindBinding('V', "PASSWORD");
  const std::string cut49(49, 'u');  // a full-width field as the page shows it
  const struct {
    const PageBinding *binding;
    std::string loaded;
    std::string control;
    PageSaveAction action;
    std::string stored;
  } cases[] = {
      {&user, "alice", "alice", PAGE_SAVE_KEEP, ""},
      {&user, "alice", "alice   ", PAGE_SAVE_KEEP, ""},
      {&user, cut49, cut49, PAGE_SAVE_KEEP, ""},
      {&notes, std::string(5119, 'n'), std::string(5119, 'n'), PAGE_SAVE_KEEP,
       ""},
      {&user, "alice", "bob", PAGE_SAVE_ASSIGN, "bob"},
      {&user, "alice", "  bob  ", PAGE_SAVE_ASSIGN, "  bob"},
      {&user, "alice", "", PAGE_SAVE_ASSIGN, ""},
      {&user, "", std::string(60, 'x'), PAGE_SAVE_ASSIGN, std::string(49, 'x')},
      {&notes, "a", "a\r\nb\r\n  ", PAGE_SAVE_ASSIGN, "a\r\nb\r\n"},
      {&password, "old", "new pw  ", PAGE_SAVE_ASSIGN,
       Text_Scramble("new pw", 7)},
      {&password, "old", "old", PAGE_SAVE_KEEP, ""},
      // Account 7: 'y' (0x79) at position 0 becomes 0x80, fine; a byte of
      // 249 at position 0 becomes 0 and would cut the stored text.
      {&password, "old",
       "\xF9"
       "abc",
       PAGE_SAVE_REFUSE, ""},
      // A last byte that scrambles to a blank would be trimmed away.
      {&password, "old", "ab\x17", PAGE_SAVE_REFUSE, ""},
  };
  for (const auto &c : cases) {
    std::string stored = "untouched";
    const PageSaveAction action =
        Page_DecideSave(*c.binding, c.loaded, c.control, 7, &stored);
    EXPECT_EQ(action, c.action)
        << "control '" << c.control.substr(0, 20) << "'";
    EXPECT_EQ(stored, c.action == PAGE_SAVE_ASSIGN ? c.stored : "untouched");
  }
}

// What a save assigns, a load shows again unchanged.
TEST(PageDecideSave, RoundTripsEveryBindingAtItsLimit) {
  for (const SectionInfo &row : SECTIONS) {
    const SectionCode code = row.code;
    const PageLayout *layout = Page_Layout(code);
    for (int i = 0; i < layout->count; ++i) {
      const PageBinding &b = layout->bindings[i];
      std::string typed(b.limit, 'a' + static_cast<char>(i));
      typed[0] = 'Q';
      std::string stored;
      ASSERT_EQ(Page_DecideSave(b, "", typed, 42, &stored), PAGE_SAVE_ASSIGN);
      // The engine pads a character field with blanks to its width.
      if (!b.memo) stored.resize(b.width, ' ');
      EXPECT_EQ(Page_ShownText(b, stored.c_str(), 42), typed)
          << static_cast<char>(code) << " " << b.field;
    }
  }
}

TEST(KeywordOrder, ComparesPaddedBytes) {
  const struct {
    const char *a;
    const char *b;
    int sign;
  } cases[] = {
      {"Zebra", "apple", -1}, {"apple", "Zebra", 1}, {"abc", "abc   ", 0},
      {"ab", "ab!", -1},      {"ab", "ab\x01", 1},   {"z", "\xE4", -1},
      {"", " ", 0},           {"Same", "Same", 0},
  };
  for (const auto &c : cases) {
    const int r = Keyword_Compare(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " / " << c.b;
  }
}

TEST(KeywordOrder, InsertIndexKeepsTagOrder) {
  const std::vector<std::string> list = {"Bank", "Mail", "Mail", "apple"};
  const struct {
    const char *keyword;
    int index;
  } cases[] = {{"Alpha", 0},  {"Bank", 1},  {"Cash", 1},
               {"Mail", 3},   {"Zoo", 3},   {"apple", 4},
               {"banana", 4}, {"Mail ", 3}, {"Untitled_4711", 3}};
  for (const auto &c : cases)
    EXPECT_EQ(Keyword_InsertIndex(list, c.keyword), c.index) << c.keyword;
  EXPECT_EQ(Keyword_InsertIndex({}, "x"), 0);
}
