// Reading the keyword list's texts from a section's table, and rebuilding
// the table's index when a walk finds it damaged.
#include "sections/section_keywords.h"

#include "base/ui_seam.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"
#include "storage/engine.h"

namespace {
// Walks the selected tag; e4index when the walk found it damaged.
int Keywords_Walk(DATA4 *table, FIELD4 *keyword,
                  std::vector<std::string> *out) {
  // A second walk after a repair reuses the vector, and must not add to the part read before the
  // damage.
  out->clear();
  const long records = d4recCount(table);
  int rc = d4top(table);
  // The record count bounds the walk, so a damaged tag that leads round in a circle cannot keep it
  // going for ever.
  for (long n = 0; rc == r4success && n < records; ++n) {
    out->push_back(f4str(keyword));
    rc = d4skip(table, 1);
  }
  return rc;
}
}  // namespace

bool Section_RepairIndex(SectionCode code) {
  const SectionInfo *info = Section_Info(code);
  SectionState *state = Section_State(code);
  if (info == nullptr || state == nullptr || state->table == nullptr)
    return false;
  DATA4 *table = state->table;
  TAG4 *tag = nullptr;
  if (i4create(table, info->tags) == r4success)
    tag = d4tag(table, SECTION_TAG_NAME);
  // After a failed rebuild this selects no tag, leaving the table in record order instead of on a
  // tag that is gone.
  d4tagSelect(table, tag);
  const std::string title = info->title;
  if (tag == nullptr) {
    const std::string text = "The index of the " + title +
                             " section is damaged and could not be rebuilt.";
    Ui_MessageBox(text.c_str(), "Section Index", UI_MB_OK | UI_MB_ICONERROR);
    return false;
  }
  const std::string text = "The index of the " + title +
                           " section was damaged and has been rebuilt.";
  Ui_MessageBox(text.c_str(), "Section Index",
                UI_MB_OK | UI_MB_ICONINFORMATION);
  return true;
}

// Gives an empty list when the table is not open or has no KEYWORD field. When a repair fails, the
// keywords read before the damage are returned.
std::vector<std::string> Section_Keywords(SectionCode code) {
  std::vector<std::string> keywords;
  SectionState *state = Section_State(code);
  if (state == nullptr || state->table == nullptr) return keywords;
  DATA4 *table = state->table;
  FIELD4 *keyword = d4field(table, "KEYWORD");
  if (keyword == nullptr) return keywords;
  // The second walk's result is not looked at, so one call repairs the index at most once.
  if (Keywords_Walk(table, keyword, &keywords) == e4index &&
      Section_RepairIndex(code))
    Keywords_Walk(table, keyword, &keywords);
  // The walk has moved the current record; this returns to the first, as KeywordList_Fill promises
  // its callers.
  d4top(table);
  return keywords;
}
