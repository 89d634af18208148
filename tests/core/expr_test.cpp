// Key and filter expressions: parsing, types, evaluation and the bounds on
// malformed input.
#include "storage/cdx_key.h"
#include "storage/expr.h"
#include "tests/core/index_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Record fills these fields by position, so a reordering here must be matched there. The widths 6
// and 4 are behind the expected lengths below, such as 10 for NAME and CITY joined.
MemTable Table() {
  return MemTable({{"NAME", {'C', 6}},
                   {"CITY", {'C', 4}},
                   {"AMOUNT", {'N', 6}},
                   {"BORN", {'D', 8}},
                   {"OK", {'L', 1}},
                   {"NOTES", {'M', 10}}});
}

// Values come as text for the first five fields. NOTES, the memo, keeps what Blank gave it, and
// the one expression that names it is expected to be refused.
std::vector<unsigned char> Record(const MemTable &t, const char *name,
                                  const char *city, const char *amount,
                                  const char *born, const char *ok,
                                  bool deleted = false) {
  std::vector<unsigned char> r = t.Blank();
  MemTable::Put(&r, t.layout.fields[0], name);
  MemTable::Put(&r, t.layout.fields[1], city);
  MemTable::Put(&r, t.layout.fields[2], amount, true);
  MemTable::Put(&r, t.layout.fields[3], born);
  MemTable::Put(&r, t.layout.fields[4], ok);
  // Byte 0 of a dBase record is the deletion flag, which DELETED() reports; the fields start after
  // it.
  if (deleted) r[0] = '*';
  return r;
}

TEST(Expr, CharacterResultsAndTheirLengths) {
  MemTable t = Table();
  auto rec = Record(t, "bob", "Rome", "42", "20260102", "T");
  struct Case {
    const char *text;
    unsigned length;
    const char *value;
  };
  // Fields keep their trailing blanks, so lengths follow from the layout and not the content: '<'
  // + NAME + ">" is 1 + 6 + 1 = 8.
  const Case cases[] = {
      {"NAME", 6, "bob   "},           {"name", 6, "bob   "},
      {"UPPER(Name)", 6, "BOB   "},    {"upper(name + city)", 10, "BOB   ROME"},
      {"CITY+NAME", 10, "Romebob   "}, {"'<' + NAME + \">\"", 8, "<bob   >"},
      {"( (NAME) )", 6, "bob   "},
  };
  for (const Case &c : cases) {
    auto e = Expr_Parse(c.text, t.layout);
    ASSERT_TRUE(e) << c.text;
    EXPECT_EQ(EXPR_CHAR, e->type) << c.text;
    EXPECT_EQ(c.length, e->length) << c.text;
    EXPECT_EQ(c.value, Expr_Evaluate(*e, rec.data()).text) << c.text;
  }
}

TEST(Expr, LogicalResults) {
  MemTable t = Table();
  auto live = Record(t, "bob", "Rome", "42", "20260102", "T");
  auto gone = Record(t, "Ann", "Oslo", "-7.5", "19991231", "F", true);
  struct Case {
    const char *text;
    bool onLive, onGone;
  };
  // Several cases settle precedence. For the deleted Oslo record, .NOT. DELETED() .AND. CITY =
  // 'Rome' must be false; were .NOT. applied to the whole conjunction, it would be true. AMOUNT +
  // 8 > 0 adds before it compares, giving 50 and 0.5. The == case also shows that the field's
  // trailing blanks do not spoil equality with 'bob'.
  const Case cases[] = {
      {".NOT. DELETED()", true, false},
      {"!DELETED()", true, false},
      {"deleted()", false, true},
      {"NAME = 'bo'", true, false},  // "=" stops at the right operand's end
      {"NAME == 'bob'", true, false},
      {"NAME <> 'bob'", false, true},
      {"NAME # 'bob'", false, true},
      {"NAME < 'b'", false, true},  // 'A' before 'b': bytes compare
      {"NAME >= 'bob'", true, false},
      {"AMOUNT > 0", true, false},
      {"AMOUNT <= -7.5", false, true},
      {"AMOUNT + 8 > 0", true, true},
      {"BORN > BORN - 1", true, true},
      {"OK", true, false},
      {"OK = .T.", true, false},
      {".NOT. DELETED() .AND. CITY = 'Rome'", true, false},
      {"DELETED() .OR. CITY = 'Rome'", true, true},
      {"(.NOT. OK) .AND. .NOT. .NOT. DELETED()", false, true},
      {".T. .AND. .F.", false, false},
  };
  for (const Case &c : cases) {
    auto e = Expr_Parse(c.text, t.layout);
    ASSERT_TRUE(e) << c.text;
    EXPECT_EQ(EXPR_LOGICAL, e->type) << c.text;
    EXPECT_EQ(c.onLive, Expr_Evaluate(*e, live.data()).truth) << c.text;
    EXPECT_EQ(c.onGone, Expr_Evaluate(*e, gone.data()).truth) << c.text;
  }
}

TEST(Expr, NumericAndDateKeysOrderAsTheirValues) {
  MemTable t = Table();
  auto amount = Expr_Parse("AMOUNT", t.layout);
  auto born = Expr_Parse("BORN", t.layout);
  ASSERT_TRUE(amount && born);
  EXPECT_EQ(8u, CdxKey_Length(*amount));
  // Ascending by value, with the blank amount standing beside -0. These two may share a key, which
  // is why the loop accepts equal neighbours.
  const char *values[] = {"-1000", "-7.5", "-0", "",
                          "0.25",  "3",    "42", "99999"};
  std::string previous;
  for (const char *v : values) {
    auto rec = Record(t, "", "", v, "", "");
    // Comparing std::string keys compares unsigned bytes, so the key bytes themselves must sort as
    // the numbers do, negatives included.
    std::string key = CdxKey_OfRecord(*amount, 8, rec.data());
    if (!previous.empty()) {
      EXPECT_LE(previous, key) << v;
    }
    previous = key;
  }
  auto a = Record(t, "", "", "", "19991231", "");
  auto b = Record(t, "", "", "", "20000101", "");
  // Consecutive days across a year end differ by 1, although the digits as plain numbers differ by
  // 8870.
  EXPECT_EQ(1.0, Expr_Evaluate(*born, b.data()).number -
                     Expr_Evaluate(*born, a.data()).number);
  EXPECT_LT(CdxKey_OfRecord(*born, 8, a.data()),
            CdxKey_OfRecord(*born, 8, b.data()));
  EXPECT_EQ(2451545.0, Expr_JulianDay("20000101", 8));
}

TEST(Expr, MalformedOrOversizedTextIsRefused) {
  MemTable t = Table();
  // The brackets balance, and ( (NAME) ) is accepted above, so only the nesting depth can get this
  // text refused. Likewise longText is a valid NAME with trailing blanks, one character over the
  // length bound.
  std::string deep(EXPR_MAX_DEPTH + 5, '(');
  deep += "NAME" + std::string(EXPR_MAX_DEPTH + 5, ')');
  std::string nots;
  for (int i = 0; i < 60; ++i) nots += ".NOT. ";
  nots += "OK";
  std::string longText(EXPR_MAX_LENGTH + 1, ' ');
  longText.replace(0, 4, "NAME");
  const std::string cases[] = {
      "",
      "   ",
      "NAME +",
      "+ NAME",
      "NOSUCH",
      "NOTES",
      "UPPER(AMOUNT)",
      "UPPER NAME",
      "NAME CITY",
      "'open",
      "\"open'",
      "NAME = 1",
      "OK + 1",
      "AMOUNT + NAME",
      ".AND.",
      "DELETED(NAME)",
      ".NOT. NAME",
      "NAME .AND. OK",
      "(NAME",
      "NAME)",
      "NAME = OK",
      "1 .OR. OK",
      ".X.",
      "NAME @ CITY",
      "\x01",
      deep,
      nots,
      longText,
  };
  for (const std::string &text : cases)
    EXPECT_FALSE(Expr_Parse(text, t.layout)) << text;
  // Long but shallow chains are fine within the length bound.
  std::string chain = "NAME";
  while (chain.size() + 5 <= EXPR_MAX_LENGTH) chain += "+NAME";
  auto e = Expr_Parse(chain, t.layout);
  ASSERT_TRUE(e);
  // A chain of n names has 5n - 1 characters, so (size + 1) / 5 counts them: NAME+NAME has 9,
  // giving 2 names and a length of 12.
  EXPECT_EQ(6u * ((chain.size() + 1) / 5), e->length);
}

}  // namespace
