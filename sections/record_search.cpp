// The search of one table: fields are compared in the engine's buffers,
// without copies, and a record's memo (the costly read) only when none of
// its character fields held the text.
#include "sections/record_search.h"

#include "storage/text.h"

#include <cstring>

namespace {

inline char Fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Fields of the layout that are searched: character fields first, then the
// memos.
std::vector<int> SearchedFields(const SectionInfo &info) {
  std::vector<int> positions;
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < info.fieldCount; ++i) {
      const FIELD4INFO &f = info.fields[i];
      if (Section_FieldScrambled(f)) continue;
      if ((f.type == 'M') == (pass == 1)) positions.push_back(i);
    }
  return positions;
}

std::string Trimmed(const char *text) {
  std::string s = text != nullptr ? text : "";
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

std::string Search_Folded(const std::string &text) {
  std::string folded = text;
  for (char &c : folded) c = Fold(c);
  return folded;
}

bool Search_Contains(const char *text, const std::string &folded) {
  if (text == nullptr || folded.empty()) return false;
  const size_t n = folded.size();
  const char first = folded[0];
  for (const char *p = text; *p != '\0'; ++p) {
    if (Fold(*p) != first) continue;
    size_t k = 1;
    while (k < n && p[k] != '\0' && Fold(p[k]) == folded[k]) ++k;
    if (k == n) return true;
    if (p[k] == '\0') return false;  // too little text left
  }
  return false;
}

void Search_Table(const SectionInfo &info, DATA4 *table,
                  const std::string &folded, std::vector<SearchHit> *hits) {
  if (table == nullptr || folded.empty() || hits == nullptr) return;
  const std::vector<int> positions = SearchedFields(info);
  std::vector<FIELD4 *> fields;
  for (int position : positions)
    fields.push_back(d4field(table, info.fields[position].name));
  FIELD4 *keyword = d4field(table, info.fields[SECTION_KEYWORD_POSITION].name);
  const long before = d4recNo(table);
  for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1)) {
    if (d4deleted(table)) continue;
    for (size_t i = 0; i < fields.size(); ++i) {
      FIELD4 *field = fields[i];
      if (field == nullptr) continue;
      const FIELD4INFO &layout = info.fields[positions[i]];
      const char *text = layout.type == 'M' ? f4memoStr(field) : f4str(field);
      if (!Search_Contains(text, folded)) continue;
      hits->push_back(
          {info.code, d4recNo(table), Trimmed(f4str(keyword)), layout.name});
      break;
    }
  }
  if (before > 0 && before <= d4recCount(table)) d4go(table, before);
}
