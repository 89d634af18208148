// The keyword table of the engine's index tests: a KEYWORD field and a
// memo, one tag on UPPER(KEYWORD) that leaves deleted records out, and the
// keywords in the order a walk of the table meets them.
#ifndef QUORVANE_TESTS_CORE_KEYWORD_TABLE_FIXTURE_H
#define QUORVANE_TESTS_CORE_KEYWORD_TABLE_FIXTURE_H

#include "tests/core/engine_fixture.h"

#include <string>
#include <vector>

inline const FIELD4INFO kKeywordFields[] = {{"KEYWORD", 'C', 20, 0, 0},
                                            {"NOTES", 'M', 10, 0, 0},
                                            {nullptr, 0, 0, 0, 0}};
inline const TAG4INFO kKeywordTags[] = {
    {"KEYWORD_TAG", "UPPER(KEYWORD)", ".NOT. DELETED()", 0, 0},
    {nullptr, nullptr, nullptr, 0, 0}};

// The keywords from the top in the selected order (at most 100, so that a
// looping order still ends).
inline std::vector<std::string> Keyword_Walk(DATA4 *data) {
  std::vector<std::string> out;
  for (int rc = d4top(data); rc == 0 && out.size() < 100;
       rc = d4skip(data, 1)) {
    out.push_back(Str(data, "KEYWORD"));
  }
  return out;
}

#endif
