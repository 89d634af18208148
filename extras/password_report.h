// The password report of the open account: every stored password (the
// PASSWORD fields of the WWW, e-mail and bank sections) with what is wrong
// with it, and the PINs that are used in more than one record. Built in
// memory from the section tables and never written anywhere; it keeps no
// password, only where each one is and what was found.
//
// Findings, from the most severe:
//  - in the breach list: the password's SHA-1 is in the Pwned Passwords
//    list the person chose (extras/breach_list.h);
//  - the account's own password: it equals the password that opens this
//    account, compared by the registry as the login compares
//    (Account_CheckPassword);
//  - reused: other records hold the same password (counted across
//    sections); for a PIN, other records hold the same PIN;
//  - rated Poor or Weak by the strength estimate.
// PINs, combinations and card numbers are not rated (they are short by
// nature) and not looked up; a PIN is listed only when it is reused.
#ifndef QUORVANE_EXTRAS_PASSWORD_REPORT_H
#define QUORVANE_EXTRAS_PASSWORD_REPORT_H

#include "base/app_state.h"
#include "extras/breach_list.h"
#include "extras/password_strength.h"

#include <cstdint>
#include <string>
#include <vector>

// The findings of a row, as bits whose order is their severity.
enum : unsigned {
  FINDING_WEAK = 1u << 0,
  FINDING_POOR = 1u << 1,
  FINDING_REUSED = 1u << 2,
  FINDING_LOGIN = 1u << 3,
  FINDING_BREACHED = 1u << 4
};

enum ReportKind { REPORT_PASSWORD, REPORT_PIN };

// A record, as a row names the others that share its text.
struct ReportPlace {
  SectionCode code;
  long record;          // record number in the section's table
  std::string keyword;  // trailing blanks cut
};

struct ReportRow {
  SectionCode code;
  long record;  // record number in the section's table (as Find's hits)
  std::string keyword;
  ReportKind kind = REPORT_PASSWORD;
  unsigned findings = 0;            // FINDING_ bits
  StrengthRating rating;            // passwords only
  uint64_t breachCount = 0;         // times the list saw it (FINDING_BREACHED)
  bool breachFailed = false;        // the lookup failed: not known either way
  std::vector<ReportPlace> sameAs;  // the other records with the same text
};

struct PasswordReport {
  std::vector<ReportRow> rows;  // the most severe first
  int passwords = 0;            // stored passwords rated
  int pins = 0;                 // PINs compared
  bool breachUsed = false;      // an open breach list was given
  int breachFailed = 0;         // passwords the list could not answer for
  std::string breachFailure;    // why, for the first of them
  int unreadSections = 0;       // sections whose table could not be opened
  double seconds = 0.0;         // how long the report took
};

// Builds the report over the nine section tables of CurrentAccount (an
// empty report when no account is open). The caller stores the page of
// CurrentSection first: its table is read through the open handle as it
// stands and left on the record it was on. Every other section's table is
// opened only while it is read (Account_OpenFile, with its repairs and its
// messages; one that does not open is counted in unreadSections) and
// closed again. breach may be null or closed: no breach check.
PasswordReport Report_Build(BreachList *breach);

// The most severe first: by findings (their bits), then by how many other
// records share the text, then weaker before stronger, then in the order
// of the sections, keywords and records.
bool Report_MoreSevere(const ReportRow &a, const ReportRow &b);

// "Password" or "PIN".
const char *Report_KindName(ReportKind kind);
// The row's section and keyword: "WWW logins: Bank of Example".
std::string Report_PlaceText(const ReportRow &row);
// The row's findings, most severe first, joined with "; ":
//  "in the breach list, seen 24,230 times; the same as this account's own
//   password; also in 2 other records: e-mail accounts: Mail, WWW logins:
//   Shop; Poor (14 bits): a dictionary word and a year"
// A password without findings shows its rating: "Good (72 bits): ...".
std::string Report_FindingsText(const ReportRow &row);
// "23 passwords and 4 PINs checked in 0.4 seconds, against the breach
//  list; 6 with findings." and what could not be checked.
std::string Report_SummaryText(const PasswordReport &report);

#endif
