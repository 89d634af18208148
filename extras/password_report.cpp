// Building the password report. The texts of every record are read first,
// each with where it is; the texts are then grouped (sorted), so that each
// distinct password is rated, looked up and compared with the login once,
// and every member of a group knows the others. The plain texts are wiped
// before the report is returned.
#include "extras/password_report.h"

#include "accounts/registry.h"
#include "base/session_state.h"
#include "sections/page_bindings.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"
#include "sections/section_tables.h"
#include "storage/engine.h"
#include "storage/scramble.h"
#include "storage/secret_wipe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// The field a PIN is kept in (credit cards, bank accounts).
const char PIN_FIELD[] = "PIN";
// Other records named in a row's text before "and N more".
enum { PLACES_SHOWN = 3 };

// One password or PIN that was not empty, with the place it was read from. Report_Build sorts
// indexes to these entries, not the entries themselves.
struct Entry {
  SectionCode code;
  long record;
  std::string keyword;
  ReportKind kind;
  std::string text;  // plain; wiped at the end
};

// The binding of the page that shows field; null when the page has none.
const PageBinding *BindingOf(SectionCode code, const char *field) {
  const PageLayout *layout = Page_Layout(code);
  if (layout == nullptr) return nullptr;
  for (int i = 0; i < layout->count; ++i)
    if (std::strcmp(layout->bindings[i].field, field) == 0)
      return &layout->bindings[i];
  return nullptr;
}

// Cuts the blanks that pad a fixed-width field at its end. Blanks in front stay, and null reads as
// empty.
std::string Trimmed(const char *text) {
  std::string s = text != nullptr ? text : "";
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The section's position in the catalogue (its order in the report).
int SectionOrder(SectionCode code) {
  for (int i = 0; i < SECTION_COUNT; ++i)
    if (SECTIONS[i].code == code) return i;
  // A code outside the catalogue sorts after the sections in it.
  return SECTION_COUNT;
}

// Whether a section keeps a password or a PIN.
bool HoldsSecrets(const SectionInfo &info) {
  for (int i = 0; i < info.fieldCount; ++i)
    if (Section_FieldScrambled(info.fields[i]) ||
        std::strcmp(info.fields[i].name, PIN_FIELD) == 0)
      return true;
  return false;
}

// The passwords and PINs of one open table, in its tag's order. The record
// current before stays current.
void ReadTable(const SectionInfo &info, DATA4 *table,
               std::vector<Entry> *entries) {
  // The fields to read are worked out once for the table, so that the loop over the records only
  // fetches and decodes values.
  struct Read {
    FIELD4 *field;
    const PageBinding *binding;
    ReportKind kind;
  };
  std::vector<Read> reads;
  for (int i = 0; i < info.fieldCount; ++i) {
    const FIELD4INFO &layout = info.fields[i];
    const bool password = Section_FieldScrambled(layout);
    // The scramble test decides first: a scrambled field counts as a password whatever its name,
    // and PIN_FIELD matters only for a field kept unscrambled.
    if (!password && std::strcmp(layout.name, PIN_FIELD) != 0) continue;
    const PageBinding *b = BindingOf(info.code, layout.name);
    FIELD4 *f = d4field(table, layout.name);
    // Both are needed below, the field for the stored value and the binding to turn it into the
    // shown text. A field lacking either is left out.
    if (b != nullptr && f != nullptr)
      reads.push_back({f, b, password ? REPORT_PASSWORD : REPORT_PIN});
  }
  if (reads.empty()) return;
  FIELD4 *keyword = d4field(table, info.fields[SECTION_KEYWORD_POSITION].name);
  // Noted before d4top moves the table, so that the scan can be undone at the end.
  const long before = d4recNo(table);
  // A code other than 0, such as the one for the end of the table, ends the scan.
  for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1)) {
    if (d4deleted(table)) continue;
    for (const Read &r : reads) {
      std::string text =
          Page_ShownText(*r.binding, f4str(r.field), CurrentAccount);
      // Empty values make no entry. Otherwise all records without a password would form one group
      // and be reported as reusing it.
      if (text.empty()) continue;
      entries->push_back(
          {info.code, d4recNo(table), Trimmed(f4str(keyword)), r.kind, {}});
      // The text is swapped in, not copied, so the entry that WipeAll reaches later is the string
      // that holds it.
      entries->back().text.swap(text);
    }
  }
  // When no record was current, as at the end of the file or in an empty table, there is none to
  // go back to and the table stays where the scan left it.
  if (before > 0 && before <= d4recCount(table)) d4go(table, before);
  Text_Unscramble("", CurrentAccount);  // clears its buffer
}

// Reads every section of the open account; counts those not read.
void ReadAccount(std::vector<Entry> *entries, int *unread) {
  for (const SectionInfo &info : SECTIONS) {
    // Asked again before each section, because a shut-down can begin while the account is being
    // read. The sections left then are not counted as unread.
    if (Session_Ending()) return;
    if (!HoldsSecrets(info)) continue;
    // The current section is read through the table it already has open, and that table is left
    // open. The other sections are opened and closed again around their own read.
    if (info.code == CurrentSection) {
      if (Section_IsOpen(info.code)) {
        ReadTable(info, Section_State(info.code)->table, entries);
      } else {
        ++*unread;
      }
      continue;
    }
    if (!Account_OpenFile(info.code, CurrentAccount)) {
      ++*unread;
      continue;
    }
    ReadTable(info, Section_State(info.code)->table, entries);
    Section_CloseTable(info.code);
  }
}

// The findings of a group of entries sharing kind and text.
void Judge(const Entry &first, size_t members, BreachList *breach,
           PasswordReport *report, ReportRow *row) {
  // Only what holds for the whole group is set here. Report_Build copies the row for each member
  // and then fills in the record, keyword and places.
  row->findings = 0;
  if (members > 1) row->findings |= FINDING_REUSED;
  // A PIN is not rated, compared with the login or looked up, so reuse is the one finding it can
  // have.
  if (first.kind != REPORT_PASSWORD) return;
  row->rating = Strength_Rate(first.text.c_str());
  if (row->rating.level == STRENGTH_POOR) row->findings |= FINDING_POOR;
  if (row->rating.level == STRENGTH_WEAK) row->findings |= FINDING_WEAK;
  if (Account_CheckPassword(first.text.c_str(), CurrentAccount))
    row->findings |= FINDING_LOGIN;
  if (breach == nullptr) return;
  uint64_t count = 0;
  switch (Breach_LookupPassword(breach, first.text.c_str(), &count)) {
    case BREACH_FOUND:
      row->findings |= FINDING_BREACHED;
      row->breachCount = count;
      break;
    case BREACH_NOT_FOUND:
      break;
    case BREACH_FAILED:
      // A failed lookup is no finding: the flag keeps it apart, so that the row can say the
      // password was not checked.
      row->breachFailed = true;
      // The first reason is kept for the summary. Later failures only add to the number counted in
      // Report_Build.
      if (report->breachFailure.empty())
        report->breachFailure = breach->failure;
      break;
  }
}

// The characters are overwritten before clear, which sets the length to 0 and need not touch them.
// The entries stay in the list but can no longer be compared by text.
void WipeAll(std::vector<Entry> *entries) {
  for (Entry &e : *entries) {
    if (!e.text.empty()) Secret_Wipe(&e.text[0], e.text.size());
    e.text.clear();
  }
}

// Only 1 takes the singular: 1 gives "1 PIN", while 0 gives "0 PINs".
std::string Counted(size_t count, const char *one, const char *many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string PlaceOf(SectionCode code, const std::string &keyword) {
  const SectionInfo *info = Section_Info(code);
  return std::string(info != nullptr ? info->title : "?") + ": " + keyword;
}

}  // namespace

bool Report_MoreSevere(const ReportRow &a, const ReportRow &b) {
  // The findings are compared as one number, so the highest flag that differs decides, however
  // many lower ones the other row has. Changing the values of the flags therefore changes the
  // order of the report.
  if (a.findings != b.findings) return a.findings > b.findings;
  if (a.sameAs.size() != b.sameAs.size())
    return a.sameAs.size() > b.sameAs.size();
  if (a.kind == REPORT_PASSWORD && b.kind == REPORT_PASSWORD &&
      a.rating.bits != b.rating.bits)
    return a.rating.bits < b.rating.bits;
  // Sections follow their place in the catalogue, not the value of their code.
  if (a.code != b.code) return SectionOrder(a.code) < SectionOrder(b.code);
  if (a.keyword != b.keyword) return a.keyword < b.keyword;
  if (a.record != b.record) return a.record < b.record;
  return a.kind < b.kind;
}

// Reads all entries, sorts indexes to them so that equal ones are neighbours, judges each run of
// equals once and makes a row for each listed member. The current account decides what is read.
PasswordReport Report_Build(BreachList *breach) {
  const auto started = std::chrono::steady_clock::now();
  PasswordReport report;
  if (CurrentAccount == ACCOUNT_NONE || CurrentAccount <= 0) return report;
  // A list that is not open counts as none, so that Judge only has to test the pointer.
  if (!Breach_IsOpen(breach)) breach = nullptr;
  report.breachUsed = breach != nullptr;

  std::vector<Entry> entries;
  ReadAccount(&entries, &report.unreadSections);

  // Groups: the same kind and the same text.
  std::vector<size_t> order(entries.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  // The kind comes before the text, so a PIN 1234 and a password 1234 fall into different groups
  // and do not count as reuse of each other.
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (entries[a].kind != entries[b].kind)
      return entries[a].kind < entries[b].kind;
    return entries[a].text < entries[b].text;
  });
  // Each pass takes one run of equal entries, from begin up to but not including end. Sorted texts
  // a, a, b of one kind give the runs 0 to 2 and 2 to 3, with 2 members and 1.
  for (size_t begin = 0; begin < order.size();) {
    const Entry &first = entries[order[begin]];
    size_t end = begin + 1;
    while (end < order.size() && entries[order[end]].kind == first.kind &&
           entries[order[end]].text == first.text)
      ++end;
    const size_t members = end - begin;
    // The totals count records' entries, not distinct texts, and include the PINs that get no row.
    if (first.kind == REPORT_PASSWORD) {
      report.passwords += static_cast<int>(members);
    } else {
      report.pins += static_cast<int>(members);
    }
    // A PIN is listed only when it is reused.
    if (first.kind == REPORT_PASSWORD || members > 1) {
      ReportRow judged;
      Judge(first, members, breach, &report, &judged);
      // Counted by member: one failed lookup of a password kept in three records adds 3.
      if (judged.breachFailed) report.breachFailed += static_cast<int>(members);
      for (size_t m = begin; m < end; ++m) {
        const Entry &e = entries[order[m]];
        ReportRow row = judged;
        row.code = e.code;
        row.record = e.record;
        row.keyword = e.keyword;
        row.kind = e.kind;
        // Each row names the other members but not itself: in a group of 3 every row gets 2
        // places. The work grows with the square of the group's size.
        for (size_t o = begin; o < end; ++o)
          if (o != m) {
            const Entry &other = entries[order[o]];
            row.sameAs.push_back({other.code, other.record, other.keyword});
          }
        // std::sort need not keep equal entries in the order they were read. Sorting the places
        // settles which of them Report_FindingsText names and which fall under "more".
        std::sort(row.sameAs.begin(), row.sameAs.end(),
                  [](const ReportPlace &a, const ReportPlace &b) {
                    if (a.code != b.code)
                      return SectionOrder(a.code) < SectionOrder(b.code);
                    if (a.keyword != b.keyword) return a.keyword < b.keyword;
                    return a.record < b.record;
                  });
        report.rows.push_back(std::move(row));
      }
    }
    begin = end;
  }
  // Wiped only now, since grouping and judging compare the plain texts up to the last group. A row
  // takes just the place, keyword and kind from its entry.
  WipeAll(&entries);
  std::sort(report.rows.begin(), report.rows.end(), Report_MoreSevere);
  report.seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started)
          .count();
  return report;
}

const char *Report_KindName(ReportKind kind) {
  return kind == REPORT_PIN ? "PIN" : "Password";
}

std::string Report_PlaceText(const ReportRow &row) {
  return PlaceOf(row.code, row.keyword);
}

// The parts come in a fixed order with "; " between them. A password's row ends with its strength
// even when nothing was found.
std::string Report_FindingsText(const ReportRow &row) {
  std::vector<std::string> parts;
  if ((row.findings & FINDING_BREACHED) != 0)
    parts.push_back(row.breachCount == 1
                        ? std::string("in the breach list, seen once")
                        : "in the breach list, seen " +
                              Breach_GroupedNumber(row.breachCount) + " times");
  if (row.breachFailed)
    parts.push_back("could not be looked up in the breach list");
  if ((row.findings & FINDING_LOGIN) != 0)
    parts.push_back("the same as this account's own password");
  if ((row.findings & FINDING_REUSED) != 0) {
    std::string text =
        "also in " +
        Counted(row.sameAs.size(), "other record", "other records") + ": ";
    // With 5 other records, shown is 3 and the text names three places and ends in " and 2 more".
    // The template argument is given because the size and the enum constant differ in type.
    const size_t shown = std::min<size_t>(row.sameAs.size(), PLACES_SHOWN);
    for (size_t i = 0; i < shown; ++i) {
      if (i > 0) text += ", ";
      text += PlaceOf(row.sameAs[i].code, row.sameAs[i].keyword);
    }
    if (row.sameAs.size() > shown)
      text += " and " + std::to_string(row.sameAs.size() - shown) + " more";
    parts.push_back(text);
  }
  if (row.kind == REPORT_PASSWORD) parts.push_back(Strength_Text(row.rating));
  std::string joined;
  for (const std::string &part : parts) {
    if (!joined.empty()) joined += "; ";
    joined += part;
  }
  return joined;
}

std::string Report_SummaryText(const PasswordReport &report) {
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.1f", report.seconds);
  std::string text =
      Counted(static_cast<size_t>(report.passwords), "password", "passwords");
  if (report.pins > 0)
    text += " and " + Counted(static_cast<size_t>(report.pins), "PIN", "PINs");
  text += std::string(" checked in ") + seconds + " seconds";
  text += report.breachUsed ? ", against the breach list"
                            : ", without a breach list";
  // Rows are counted, so a reused password adds one for each of its records. A row whose only
  // trouble is a failed lookup has no findings and is told of in the next sentence instead.
  size_t flagged = 0;
  for (const ReportRow &row : report.rows)
    if (row.findings != 0) ++flagged;
  text += "; " + std::to_string(flagged) + " with findings.";
  if (report.breachFailed > 0)
    text +=
        " " + std::to_string(report.breachFailed) +
        " could not be looked up in the breach list: " + report.breachFailure +
        ".";
  // The whole end of the sentence is passed as the counted word, because 1 needs "section" and
  // other numbers "sections".
  if (report.unreadSections > 0)
    text += " " + Counted(static_cast<size_t>(report.unreadSections),
                          "section could not be read.",
                          "sections could not be read.");
  return text;
}
