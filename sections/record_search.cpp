// The search of one table: fields are compared in the engine's buffers,
// without copies, and a record's memo (the costly read) only when none of
// its character fields held the text. The records are read in record order
// (the engine reads ahead there, and a record that cannot be read ends no
// walk), and the hits put in the keyword tag's order afterwards.
#include "sections/record_search.h"

#include "storage/text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

inline char Fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Fields of the layout that are searched: character fields first, then the
// memos.
std::vector<int> SearchedFields(const SectionInfo &info) {
  std::vector<int> positions;
  positions.reserve(static_cast<size_t>(info.fieldCount));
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

// The length of a text. A plain loop: the C library's strlen of the
// Windows build reads byte by byte through a call, far slower here.
size_t Search_Length(const char *text) {
  size_t i = 0;
  while (text[i] != '\0') ++i;
  return i;
}

}  // namespace

std::string Search_Folded(const std::string &text) {
  std::string folded = text;
  for (char &c : folded) c = Fold(c);
  return folded;
}

bool Search_ContainsIn(const char *text, size_t length,
                       const std::string &folded) {
  const size_t n = folded.size();
  if (text == nullptr || n == 0 || length < n) return false;
  // Candidates for the first character are found eight bytes at a time:
  // with 0x20 set in every byte, a letter in either case equals its lower
  // case (other bytes may match falsely; the full compare sorts them out).
  const unsigned char first = static_cast<unsigned char>(folded[0]);
  const bool letter = first >= 'a' && first <= 'z';
  const uint64_t ones = 0x0101010101010101ULL;
  const uint64_t highs = 0x8080808080808080ULL;
  const uint64_t caseBits = letter ? 0x2020202020202020ULL : 0;
  const uint64_t pattern = ones * first;
  const size_t last = length - n;  // the last possible start
  size_t i = 0;
  while (i <= last) {
    if (i + 8 <= length) {
      uint64_t word;
      std::memcpy(&word, text + i, sizeof word);
      const uint64_t x = (word | caseBits) ^ pattern;
      if (((x - ones) & ~x & highs) == 0) {  // no byte can match here
        i += 8;
        continue;
      }
    }
    const size_t stop = i + 8 < last + 1 ? i + 8 : last + 1;
    for (; i < stop; ++i) {
      if (Fold(text[i]) != folded[0]) continue;
      size_t k = 1;
      while (k < n && Fold(text[i + k]) == folded[k]) ++k;
      if (k == n) return true;
    }
  }
  return false;
}

std::string Search_Excerpt(const char *text, size_t length,
                           const std::string &folded, size_t width) {
  std::string line;
  line.reserve(length);
  for (size_t i = 0; i < length && text[i] != '\0'; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const bool blank = c == ' ' || c < 0x20;
    if (blank && (line.empty() || line.back() == ' ')) continue;
    line.push_back(blank ? ' ' : static_cast<char>(c));
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  if (line.size() <= width) return line;
  static const char kCut[] = "...";
  const size_t marks = sizeof kCut - 1;
  if (width <= 2 * marks) return line.substr(0, width);
  // Where the text is: the first place of the folded text in the line.
  size_t at = 0;
  const size_t n = folded.size();
  for (size_t i = 0; n > 0 && i + n <= line.size(); ++i) {
    size_t k = 0;
    while (k < n && Fold(line[i + k]) == folded[k]) ++k;
    if (k == n) {
      at = i;
      break;
    }
  }
  // A third of the room before the match, the rest from it on.
  const size_t room = width - 2 * marks;
  const size_t before = n < room ? (room - n) / 3 : 0;
  size_t start = at > before ? at - before : 0;
  if (start + room > line.size()) start = line.size() - room;
  if (start <= marks) {  // nothing worth a mark before it
    const size_t end = width - marks;
    return line.substr(0, end) + kCut;
  }
  if (start + room + marks >= line.size())
    return kCut + line.substr(line.size() - (width - marks));
  return kCut + line.substr(start, room) + kCut;
}

std::string Search_LabelText(const std::string &label) {
  std::string text;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size() && label[i + 1] != '&')
      continue;
    if (label[i] == '&' && i + 1 < label.size()) ++i;  // "&&" is one '&'
    text.push_back(label[i]);
  }
  const size_t open = text.find('(');
  if (open != std::string::npos && open > 0) text.erase(open);
  while (!text.empty() && (text.back() == ' ' || text.back() == ':'))
    text.pop_back();
  return text;
}

void Search_Table(const SectionInfo &info, DATA4 *table,
                  const std::string &folded, std::vector<SearchHit> *hits,
                  long *unreadable) {
  if (table == nullptr || folded.empty() || hits == nullptr) return;
  const std::vector<int> positions = SearchedFields(info);
  std::vector<FIELD4 *> fields;
  fields.reserve(positions.size());
  for (int position : positions)
    fields.push_back(d4field(table, info.fields[position].name));
  FIELD4 *keyword = d4field(table, info.fields[SECTION_KEYWORD_POSITION].name);
  const long before = d4recNo(table);
  TAG4 *tag = d4tagSelected(table);
  d4tagSelect(table, nullptr);
  // Each hit with its keyword's bytes as the tag orders them.
  std::vector<std::pair<std::string, SearchHit>> found;
  for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1)) {
    if (d4readRecord(table) != r4success) {
      if (unreadable != nullptr) ++*unreadable;
      continue;
    }
    if (d4deleted(table)) continue;
    for (size_t i = 0; i < fields.size(); ++i) {
      FIELD4 *field = fields[i];
      if (field == nullptr) continue;
      const FIELD4INFO &layout = info.fields[positions[i]];
      const char *text;
      size_t length;
      if (layout.type == 'M') {
        text = f4memoStr(field);
        length = Search_Length(text);
      } else {
        text = f4str(field);
        length = f4len(field);
      }
      if (!Search_ContainsIn(text, length, folded)) continue;
      // A keyword that holds the text is in the line already.
      std::string excerpt;
      if (positions[i] != SECTION_KEYWORD_POSITION)
        excerpt = Search_Excerpt(text, length, folded, SEARCH_EXCERPT_WIDTH);
      const std::string key = f4str(keyword);
      found.push_back(
          {key, SearchHit{info.code, d4recNo(table), Trimmed(key.c_str()),
                          layout.name, excerpt}});
      break;
    }
  }
  std::stable_sort(found.begin(), found.end(),
                   [](const std::pair<std::string, SearchHit> &a,
                      const std::pair<std::string, SearchHit> &b) {
                     const int order = a.first.compare(b.first);
                     return order != 0 ? order < 0
                                       : a.second.record < b.second.record;
                   });
  for (auto &f : found) hits->push_back(std::move(f.second));
  d4tagSelect(table, tag);
  if (before > 0 && before <= d4recCount(table)) d4go(table, before);
}
