// The password report over a fixture account: weak, reused, login-equal
// and breached passwords and a reused PIN, in the order of their severity;
// an account with none; the active section read as it stands; a section
// that cannot be read and a breach list that cannot answer, told as such;
// and nothing written to disk.
#include "accounts/registry.h"
#include "extras/breach_list.h"
#include "extras/password_report.h"
#include "extras/sha1.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"
#include "sections/section_tables.h"
#include "storage/osfile.h"
#include "storage/scramble.h"
#include "tests/core/registry_fixture.h"
#include "tests/section_seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// The last test spells this number out in the path of the mail table (folder "7", file MAIL7.DBF),
// so a change here must be made there too.
const AccountId kAccount = 7;
const char kLogin[] = "Login#Pass99";

// Gives the digest as 40 upper-case hex digits, the form the breach list is written in below. The
// check is an EXPECT because the ASSERT macros return without a value and so cannot stand in a
// function that returns a string.
std::string HashOf(const std::string &password) {
  unsigned char digest[SHA1_DIGEST_SIZE];
  EXPECT_TRUE(Sha1_Digest(password.data(), password.size(), digest));
  return Sha1_Hex(digest);
}

using Fields = SeedFields;

// What the tests compare of a row.
struct Seen {
  SectionCode code;
  std::string keyword;
  ReportKind kind;
  // FINDING_ flags joined with |, so equality demands exactly the same set of findings, not just a
  // shared one.
  unsigned findings;
  bool operator==(const Seen &o) const {
    return code == o.code && keyword == o.keyword && kind == o.kind &&
           findings == o.findings;
  }
};

// GoogleTest finds this by argument-dependent lookup and uses it when a comparison of rows fails;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const Seen &s, std::ostream *out) {
  *out << static_cast<char>(s.code) << " " << s.keyword << " "
       << Report_KindName(s.kind) << " " << s.findings;
}

// Starts each test with a new registry, one account and that account's section tables. No section
// is active, so a test that wants one open must open it and set CurrentSection itself.
class ReportTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    // ACCOUNTS_CREATED also proves that the program folder held no registry before; a leftover
    // account could otherwise change the findings.
    ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_CREATED);
    ASSERT_TRUE(Accounts_AddRecord("ann", kLogin, kAccount));
    ASSERT_TRUE(Section_CreateTables(kAccount));
    CurrentAccount = kAccount;
    CurrentSection = SECTION_NONE;
  }

  void Add(SectionCode code, const char *keyword, const Fields &fields,
           bool deleted = false) {
    Seed_Record(code, kAccount, keyword, fields, deleted);
  }

  // The fixture account: every kind of finding once or more.
  void AddFindings() {
    // The two live copies of "summer2019", here and in the mail section, make the reuse. The
    // deleted "Gone" holds it too, yet must be neither counted nor named as another place.
    Add(SECTION_WWW, "Shop", {{"PASSWORD", "summer2019"}, {"USER_ID", "ann"}});
    Add(SECTION_WWW, "Forum", {{"PASSWORD", kLogin}});
    Add(SECTION_WWW, "Strong", {{"PASSWORD", "h7$Kp2@xLq9!Zr4w"}});
    Add(SECTION_WWW, "Weakish", {{"PASSWORD", "xK9#mQ2v"}});
    Add(SECTION_WWW, "Blank", {{"PASSWORD", ""}});
    Add(SECTION_WWW, "Gone", {{"PASSWORD", "summer2019"}}, true);
    Add(SECTION_MAIL, "Mail", {{"PASSWORD", "summer2019"}});
    // One record with two secrets: its password has no finding while its PIN is shared with Visa,
    // so the report must give them separate rows.
    Add(SECTION_BANK, "Bank",
        {{"PASSWORD", "Vq8$zL2#pW9!mK4x"},
         {"PIN", "4321"},
         {"CHECK_ACCT", "12345678"}});
    Add(SECTION_CC, "Visa",
        {{"CARD_NUM", "4111111111111111"}, {"PIN", "4321"}});
    // Shares its card number with Visa but not its PIN. Equal card numbers must not count as
    // reuse, and the PIN 9876 is counted without getting a row.
    Add(SECTION_CC, "Amex",
        {{"CARD_NUM", "4111111111111111"}, {"PIN", "9876"}});
    // The same digits as the reused PIN, but in a COMBO field: Visa's findings must still name one
    // other record, not two.
    Add(SECTION_COMBO, "Gym", {{"COMBO", "4321"}});
  }

  // An ordered breach list holding "summer2019" and some others.
  std::string WriteBreachList() {
    std::vector<std::pair<std::string, std::string>> lines = {
        {HashOf("summer2019"), "3412"},
        {HashOf("password"), "9545824"},
        {HashOf("letmein"), "1"}};
    for (int i = 0; i < 200; ++i)
      lines.push_back({HashOf("x" + std::to_string(i)), "5"});
    // The digest is the first half of each pair, so sorting the pairs puts the lines in digest
    // order; the entries were added in no such order.
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const auto &l : lines) text += l.first + ":" + l.second + "\r\n";
    const std::string path = dir.file("pwned.txt");
    EXPECT_TRUE(WriteFileBytes(path, text));
    return path;
  }

  static std::vector<Seen> Rows(const PasswordReport &report) {
    std::vector<Seen> seen;
    for (const ReportRow &r : report.rows)
      seen.push_back({r.code, r.keyword, r.kind, r.findings});
    return seen;
  }
  // The kind is part of the search because Bank has a row for its password and another for its
  // PIN. The pointer reaches into the report's own rows and is good only while that report lives;
  // nullptr means no such row.
  static const ReportRow *Row(const PasswordReport &report, const char *keyword,
                              ReportKind kind = REPORT_PASSWORD) {
    for (const ReportRow &r : report.rows)
      if (r.keyword == keyword && r.kind == kind) return &r;
    return nullptr;
  }
};

TEST_F(ReportTest, ListsEveryPasswordWithItsFindingsMostSevereFirst) {
  AddFindings();
  BreachList breach;
  std::string error;
  ASSERT_TRUE(Breach_Open(&breach, WriteBreachList(), &error)) << error;
  const PasswordReport report = Report_Build(&breach);

  // The login password's own rating is asked of the estimator, not fixed here, so this test
  // depends only on the report passing it on. A rating of good or better adds no flag.
  const unsigned loginRating =
      Strength_Rate(kLogin).level == STRENGTH_POOR   ? FINDING_POOR
      : Strength_Rate(kLogin).level == STRENGTH_WEAK ? FINDING_WEAK
                                                     : 0u;
  // Eight rows: all six passwords, with or without findings, and only the two PINs that are
  // reused. Six of the eight carry findings, the number the summary must give.
  const std::vector<Seen> expected = {
      {SECTION_WWW, "Shop", REPORT_PASSWORD,
       FINDING_BREACHED | FINDING_REUSED | FINDING_POOR},
      {SECTION_MAIL, "Mail", REPORT_PASSWORD,
       FINDING_BREACHED | FINDING_REUSED | FINDING_POOR},
      {SECTION_WWW, "Forum", REPORT_PASSWORD, FINDING_LOGIN | loginRating},
      {SECTION_CC, "Visa", REPORT_PIN, FINDING_REUSED},
      {SECTION_BANK, "Bank", REPORT_PIN, FINDING_REUSED},
      {SECTION_WWW, "Weakish", REPORT_PASSWORD, FINDING_WEAK},
      // No findings: the stronger last.
      {SECTION_WWW, "Strong", REPORT_PASSWORD, 0},
      {SECTION_BANK, "Bank", REPORT_PASSWORD, 0},
  };
  EXPECT_EQ(Rows(report), expected);
  EXPECT_EQ(report.passwords, 6);  // the empty and the deleted are not
  EXPECT_EQ(report.pins, 3);
  EXPECT_TRUE(report.breachUsed);
  EXPECT_EQ(report.breachFailed, 0);
  EXPECT_EQ(report.unreadSections, 0);

  const ReportRow *shop = Row(report, "Shop");
  ASSERT_NE(shop, nullptr);
  EXPECT_EQ(shop->breachCount, 3412u);
  ASSERT_EQ(shop->sameAs.size(), 1u);
  EXPECT_EQ(shop->sameAs[0].code, SECTION_MAIL);
  EXPECT_EQ(shop->sameAs[0].keyword, "Mail");
  // Record numbers start at 1 in each section's table, and Shop was the first record added to its
  // section.
  EXPECT_EQ(shop->record, 1);
  EXPECT_EQ(Report_PlaceText(*shop), "WWW logins: Shop");
  EXPECT_EQ(Report_FindingsText(*shop),
            "in the breach list, seen 3,412 times; also in 1 other record: "
            "e-mail accounts: Mail; Poor (14 bits): a dictionary word and a "
            "year");
  const ReportRow *forum = Row(report, "Forum");
  ASSERT_NE(forum, nullptr);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. The
  // rest of the text depends on the rating of the login password and is left open.
  EXPECT_EQ(Report_FindingsText(*forum).rfind(
                "the same as this account's own password; ", 0),
            0u);
  const ReportRow *visa = Row(report, "Visa", REPORT_PIN);
  ASSERT_NE(visa, nullptr);
  EXPECT_EQ(Report_FindingsText(*visa),
            "also in 1 other record: bank accounts: Bank");
  EXPECT_EQ(Report_KindName(visa->kind), std::string("PIN"));
  // Every row points at its record, for the jump to it.
  for (const ReportRow &r : report.rows) {
    // Each row opens its section anew and closes it again, since several rows share a section and
    // the next one must start from a closed table.
    ASSERT_TRUE(Account_OpenFile(r.code, kAccount));
    DATA4 *table = Section_State(r.code)->table;
    ASSERT_EQ(d4go(table, r.record), 0);
    // The row holds the keyword trimmed, while f4str gives the field at its full width, so the
    // keyword is padded with blanks to 50 before comparing.
    EXPECT_EQ(Padded(r.keyword, 50), f4str(d4field(table, "KEYWORD")));
    Section_CloseTable(r.code);
  }
  const std::string summary = Report_SummaryText(report);
  // The seconds taken differ from run to run, so the text before and after them is checked
  // separately.
  EXPECT_EQ(summary.rfind("6 passwords and 3 PINs checked in ", 0), 0u)
      << summary;
  EXPECT_NE(summary.find(" seconds, against the breach list; 6 with findings."),
            std::string::npos)
      << summary;
}

TEST_F(ReportTest, AnAccountWithoutFindingsListsItsPasswordsAsSound) {
  Add(SECTION_WWW, "One", {{"PASSWORD", "h7$Kp2@xLq9!Zr4w"}});
  Add(SECTION_MAIL, "Two", {{"PASSWORD", "Vq8$zL2#pW9!mK4x"}});
  Add(SECTION_BANK, "Three",
      {{"PASSWORD", "Nc3&yT7%bR1^sD6e"}, {"PIN", "5555"}});
  Add(SECTION_CC, "Card", {{"PIN", "8080"}});
  BreachList breach;
  std::string error;
  ASSERT_TRUE(Breach_Open(&breach, WriteBreachList(), &error)) << error;
  const PasswordReport report = Report_Build(&breach);
  // The PINs 5555 and 8080 differ from each other, so they add to the count of PINs but give no
  // rows.
  ASSERT_EQ(report.rows.size(), 3u);  // no PIN is reused: none listed
  for (const ReportRow &r : report.rows) {
    EXPECT_EQ(r.findings, 0u) << r.keyword;
    EXPECT_EQ(r.kind, REPORT_PASSWORD);
    EXPECT_GE(r.rating.level, STRENGTH_GOOD) << r.keyword;
    EXPECT_EQ(Report_FindingsText(r).find("in the breach list"),
              std::string::npos);
  }
  EXPECT_EQ(report.pins, 2);
  EXPECT_NE(Report_SummaryText(report).find("; 0 with findings."),
            std::string::npos);

  // Without a breach list nothing is claimed about breaches.
  const PasswordReport without = Report_Build(nullptr);
  EXPECT_FALSE(without.breachUsed);
  EXPECT_NE(Report_SummaryText(without).find(", without a breach list;"),
            std::string::npos);
  // And with no account open there is nothing to report.
  CurrentAccount = ACCOUNT_NONE;
  // The tables still exist and a breach list is passed; the missing current account alone must
  // empty the report.
  EXPECT_TRUE(Report_Build(&breach).rows.empty());
}

TEST_F(ReportTest, ReadsTheActiveSectionAsItStandsAndLeavesItWhereItWas) {
  Add(SECTION_WWW, "Alpha", {{"PASSWORD", "h7$Kp2@xLq9!Zr4w"}});
  Add(SECTION_WWW, "Beta", {{"PASSWORD", "Vq8$zL2#pW9!mK4x"}});
  Add(SECTION_MAIL, "Mail", {{"PASSWORD", "summer2019"}});
  ASSERT_TRUE(Account_OpenFile(SECTION_WWW, kAccount));
  CurrentSection = SECTION_WWW;
  DATA4 *table = Section_State(SECTION_WWW)->table;
  // The page of Beta was stored: its new password is in the record buffer.
  ASSERT_EQ(d4go(table, 2), 0);
  // The assignment changes only the record buffer, while the file still holds the old, strong
  // password. The text is scrambled with the account number because that is how password fields
  // are stored.
  f4assign(d4field(table, "PASSWORD"), Text_Scramble("summer2019", kAccount));
  const PasswordReport report = Report_Build(nullptr);
  const ReportRow *beta = Row(report, "Beta");
  ASSERT_NE(beta, nullptr);
  // Both findings come from the buffered "summer2019": it equals the password in Mail and rates
  // poor. Read from the file, Beta would have none. The breached flag is absent because no list
  // was given.
  EXPECT_EQ(beta->findings, FINDING_REUSED | FINDING_POOR);
  ASSERT_TRUE(Section_IsOpen(SECTION_WWW));
  // Reading the section means visiting its other record as well, so the report has to return to
  // record 2 when done.
  EXPECT_EQ(d4recNo(table), 2);
  EXPECT_FALSE(Section_IsOpen(SECTION_MAIL));  // opened only to be read
}

TEST_F(ReportTest, WritesNothingToDisk) {
  AddFindings();
  BreachList breach;
  std::string error;
  ASSERT_TRUE(Breach_Open(&breach, WriteBreachList(), &error)) << error;
  // Static because the hook below is a lambda without captures, which can use only variables of
  // static storage. It is cleared as it would keep its contents if the test ran again in the same
  // process.
  static std::vector<std::string> changes;
  changes.clear();
  // Set only after the records and the breach list are written and opened, so that just the
  // changes made by the report are recorded.
  Os_SetChangeHook([](const OsChange &c) {
    changes.push_back(std::string(c.operation) + " " + *c.path);
  });
  const PasswordReport report = Report_Build(&breach);
  Os_SetChangeHook(nullptr);
  // Guards the next check: a report that read nothing would write nothing either.
  EXPECT_FALSE(report.rows.empty());
  EXPECT_TRUE(changes.empty()) << changes.front();
}

TEST_F(ReportTest, TellsWhatCouldNotBeReadOrLookedUp) {
  AddFindings();
  // The mail table damaged: its section is counted as not read.
  const std::string dbf = dir.path() + "7" + Sep() + "MAIL7.DBF";
  // Must follow AddFindings, which needs a sound mail table to add its record to.
  ASSERT_TRUE(WriteFileBytes(dbf, std::string(40, 'x')));
  // A folder of range files without the one "summer2019" is in.
  TempDir folder;
  // Makes sixteen files, named 00000, 11111 up to FFFFF after the first five digits of a digest.
  // Each line holds the other 35 digits, 34 zeros and a 1, then a count of 3.
  const char digits[] = "0123456789ABCDEF";
  for (int k = 0; k < 16; ++k)
    ASSERT_TRUE(WriteFileBytes(folder.path() + std::string(5, digits[k]),
                               std::string(34, '0') + "1:3\r\n"));
  BreachList breach;
  std::string error;
  ASSERT_TRUE(Breach_Open(&breach, folder.path(), &error)) << error;
  // Emptied just before the report, so that a message found afterwards can only come from building
  // it.
  Ui_RecordedMessages().clear();
  const PasswordReport report = Report_Build(&breach);
  EXPECT_EQ(report.unreadSections, 1);
  EXPECT_FALSE(Ui_RecordedMessages().empty());  // the open told the person
  EXPECT_EQ(Row(report, "Mail"), nullptr);
  const ReportRow *shop = Row(report, "Shop");
  ASSERT_NE(shop, nullptr);
  EXPECT_TRUE(shop->breachFailed);
  // A failed lookup is told as a failure and must not be taken for a hit.
  EXPECT_EQ(shop->findings & FINDING_BREACHED, 0u);
  EXPECT_EQ(Report_FindingsText(*shop).rfind(
                "could not be looked up in the breach list; ", 0),
            0u)
      << Report_FindingsText(*shop);
  EXPECT_GT(report.breachFailed, 0);
  const std::string summary = Report_SummaryText(report);
  const size_t told = summary.find(
      " could not be looked up in the breach list: the range file ");
  ASSERT_NE(told, std::string::npos) << summary;
  // The searched text is 59 characters long and the range file's name is 5, so " is missing. "
  // must begin 64 after its start: the name stands alone, without folder or extension.
  EXPECT_EQ(summary.find(" is missing. ", told), told + 64) << summary;
  EXPECT_NE(summary.find(" 1 section could not be read."), std::string::npos)
      << summary;
}

}  // namespace
