// Finding a text in a section's records: the keyword and every character
// and memo field but the scrambled passwords, case-insensitively, as a
// substring. The table is only read.
#ifndef QUORVANE_SECTIONS_RECORD_SEARCH_H
#define QUORVANE_SECTIONS_RECORD_SEARCH_H

#include "base/app_state.h"
#include "sections/section_catalog.h"
#include "storage/engine.h"

#include <string>
#include <vector>

struct SearchHit {
  SectionCode code;
  long record;          // record number in the section's table
  std::string keyword;  // trailing blanks cut
  std::string field;    // the first field (in layout order) holding the text
  // The field's text around the match (Search_Excerpt); empty when the
  // keyword held it. Never from a scrambled field: those are not searched.
  std::string excerpt;
};

// The longest excerpt a hit carries, in characters ("..." marks included).
enum { SEARCH_EXCERPT_WIDTH = 40 };

// The text as the search compares it: ASCII letters in lower case.
std::string Search_Folded(const std::string &text);
// Whether the first length bytes of text (no terminator needed) hold
// folded (a Search_Folded text) regardless of case.
bool Search_ContainsIn(const char *text, size_t length,
                       const std::string &folded);
// The first length bytes of text as one line (line breaks, tabs and runs of
// blanks become one blank; none at either end), cut to at most width
// characters around the first place that holds folded: "..." stands where
// something was cut. The whole line when it fits, its start when folded is
// not in it.
std::string Search_Excerpt(const char *text, size_t length,
                           const std::string &folded, size_t width);
// A page label as a result names its field: the mnemonic marks taken out,
// a remark in parentheses, trailing blanks and a closing colon left off
// ("Card Type ( VISA, MC, AMEX, etc. )" reads "Card Type").
std::string Search_LabelText(const std::string &label);
// Appends a hit for every record of the open table whose keyword or
// unscrambled field holds folded, in the order of their keywords (byte by
// byte, then by record number: the order of the section's keyword tag).
// A record that cannot be read gives no hit: *unreadable, when given, is
// increased by the number of such records. The record and the tag current
// before stay current afterwards. An empty text finds nothing.
void Search_Table(const SectionInfo &info, DATA4 *table,
                  const std::string &folded, std::vector<SearchHit> *hits,
                  long *unreadable = nullptr);

#endif
