// Creating an account's section tables, opening and closing one of them.
#include "sections/section_tables.h"

#include "base/app_directory.h"
#include "base/app_paths.h"
#include "base/ui_seam.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"
#include "storage/engine.h"
#include "storage/osfile.h"

#include <cctype>

#include <string>
#include <vector>

namespace {
// Whether the open table has the field with the layout's name and kind.
FIELD4 *LayoutField(DATA4 *table, const FIELD4INFO &info) {
  FIELD4 *field = d4field(table, info.name);
  if (field == nullptr || f4type(field) != info.type) return nullptr;
  return field;
}

// Texts of a tag definition compare without regard to case or to blanks
// around them; a null text is an empty one.
bool SameDefinition(const char *stored, const char *wanted) {
  std::string a = stored != nullptr ? stored : "";
  std::string b = wanted != nullptr ? wanted : "";
  for (std::string *t : {&a, &b}) {
    const size_t first = t->find_first_not_of(' ');
    const size_t last = t->find_last_not_of(' ');
    *t = first == std::string::npos ? std::string()
                                    : t->substr(first, last - first + 1);
    for (char &c : *t)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return a == b;
}

bool TagFits(TAG4 *tag, const TAG4INFO &wanted) {
  return tag != nullptr && SameDefinition(t4expr(tag), wanted.expression) &&
         SameDefinition(t4filter(tag), wanted.filter) &&
         (t4unique(tag) != 0) == (wanted.unique != 0) &&
         (t4descending(tag) != 0) == (wanted.descending != 0);
}

// Whether the open index holds every tag of the catalogue as the catalogue
// defines it.
bool IndexFits(const SectionInfo &info, DATA4 *table) {
  for (const TAG4INFO *t = info.tags; t->name != nullptr; ++t)
    if (!TagFits(d4tag(table, t->name), *t)) return false;
  return true;
}

// Makes the table's index afresh: the catalogue's tags, and the other tags
// the open index held (they evaluate, or the index would not have opened).
int RemakeIndex(const SectionInfo &info, DATA4 *table) {
  std::vector<std::string> texts;  // the kept tags' definitions
  std::vector<TAG4INFO> tags;
  for (const TAG4INFO *t = info.tags; t->name != nullptr; ++t)
    tags.push_back(*t);
  const int count = d4numTags(table);
  texts.reserve(static_cast<size_t>(count) * 3);
  for (int j = 1; j <= count; ++j) {
    TAG4 *tag = d4tagJ(table, j);
    bool ours = false;
    for (const TAG4INFO *t = info.tags; t->name != nullptr; ++t)
      if (d4tag(table, t->name) == tag) ours = true;
    if (ours) continue;
    texts.push_back(t4alias(tag));
    texts.push_back(t4expr(tag));
    texts.push_back(t4filter(tag));
  }
  for (size_t k = 0; k + 2 < texts.size(); k += 3) {
    TAG4 *tag = d4tag(table, texts[k].c_str());
    tags.push_back(TAG4INFO{texts[k].c_str(), texts[k + 1].c_str(),
                            texts[k + 2].c_str(),
                            static_cast<short>(t4unique(tag)),
                            static_cast<unsigned short>(t4descending(tag))});
  }
  tags.push_back(TAG4INFO{nullptr, nullptr, nullptr, 0, 0});
  return i4create(table, tags.data());
}

// The table's keyword tag. An index that was lost, that cannot be used or
// that does not hold the catalogue's tags as it defines them is made again
// from the catalogue (every record is still in the table).
TAG4 *KeywordTag(const SectionInfo &info, DATA4 *table) {
  if (!IndexFits(info, table) && RemakeIndex(info, table) < 0) return nullptr;
  return d4tag(table, SECTION_TAG_NAME);
}

// d4open; a table whose index cannot be used is opened without it, for
// KeywordTag to make it again.
DATA4 *OpenTable(const std::string &path) {
  DATA4 *table = d4open(&Engine, path.c_str());
  if (table != nullptr) return table;
  Engine.autoOpen = 0;
  table = d4open(&Engine, path.c_str());
  Engine.autoOpen = 1;
  return table;
}

// Opens, checks the fields, selects the tag, moves to the first record and
// fills state; false (nothing left open) when any of it is missing. The
// fields are checked first, so that a table of another layout never gets
// an index made for it.
bool OpenInto(const SectionInfo &info, const std::string &path,
              SectionState *state) {
  DATA4 *table = OpenTable(path);
  if (table == nullptr) return false;
  SectionState found = {};
  found.table = table;
  found.fieldCount = info.fieldCount;
  for (int i = 0; i < info.fieldCount; ++i) {
    found.fields[i] = LayoutField(table, info.fields[i]);
    if (found.fields[i] == nullptr) {
      d4close(table);
      return false;
    }
  }
  TAG4 *tag = KeywordTag(info, table);
  if (tag == nullptr) {
    d4close(table);
    return false;
  }
  d4tagSelect(table, tag);
  d4top(table);
  *state = found;
  return true;
}
// The table's file name as the engine forms it: stem and id upper-cased,
// with ".DBF".
std::string TableFileName(const SectionInfo &info, AccountId accountId) {
  std::string name = std::string(info.stem) + std::to_string(accountId);
  for (char &c : name)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name + ".DBF";
}
// A memo file that cannot be used is repaired before the table opens, and
// the person is told once, with the name of the damaged file kept beside
// it; one that cannot be repaired leaves the memos reading empty and their
// saves failing, and the person is told that too.
void RepairMemoFile(const SectionInfo &info, const std::string &path,
                    const std::string &file) {
  char kept[APP_PATH_MAX + 1] = {0};
  const int rc = d4memoRepair(&Engine, path.c_str(), kept, sizeof kept);
  if (rc == 0) return;
  std::string memo = file.substr(0, file.size() - 4) + ".FPT";
  std::string text;
  if (rc > 0) {
    text = "The memo file of the " + std::string(info.title) + " section (" +
           memo +
           ") was damaged and has been repaired; notes that could not be read "
           "are empty. The damaged file has been kept beside it as " +
           kept + ".";
  } else {
    text = "The memo file of the " + std::string(info.title) + " section (" +
           memo +
           ") is damaged and could not be repaired. It has been left as it "
           "is; the section's notes read empty and cannot be changed.";
  }
  Ui_MessageBox(text.c_str(), "Section Table",
                rc > 0 ? UI_MB_ICONWARNING : UI_MB_ICONERROR);
}
// The open found changes of an earlier run (its rollback journal) that no
// longer fit the table and kept them aside unapplied: the person is told
// once, at this open, where they are. The next open finds no journal.
void TellKeptJournal(const SectionInfo &info, DATA4 *table) {
  const char *kept = d4journalKept(table);
  if (kept == nullptr || kept[0] == '\0') return;
  const std::string text =
      "The " + std::string(info.menuName) +
      " section had unfinished changes from an earlier run that no longer "
      "fit its table. They were not applied and have been kept in " +
      kept + ".";
  Ui_MessageBox(text.c_str(), "Section Changes", UI_MB_OK | UI_MB_ICONWARNING);
}
}  // namespace

bool Section_CreateTables(AccountId accountId) {
  if (Session_Ending()) return false;
  std::string directory;
  if (!App_AccountDirectory(accountId, &directory)) return false;
  App_CreateDirectory(directory.c_str());
  std::string failed;
  for (const SectionInfo &info : SECTIONS) {
    std::string path;
    DATA4 *table = nullptr;
    if (App_SectionTablePath(accountId, info.stem, &path)) {
      table = d4create(&Engine, path.c_str(), info.fields, info.tags);
    }
    if (table == nullptr || d4close(table) < 0) {
      if (!failed.empty()) failed += ", ";
      failed += info.title;
    }
  }
  if (!failed.empty()) {
    const std::string text =
        "The tables of these sections of the new account could not be "
        "created: " +
        failed + ".";
    Ui_MessageBox(text.c_str(), "Section Tables", UI_MB_ICONERROR);
    return false;
  }
  return true;
}

bool Account_OpenFile(SectionCode code, AccountId accountId) {
  if (Session_Ending()) return false;
  if (accountId <= 0 || accountId > ACCOUNT_ID_MAX) {
    Ui_MessageBox("Account_OpenFile( ) invalid acctID.", "Account ID Error",
                  UI_MB_OK);
    return false;
  }
  const SectionInfo *info = Section_Info(code);
  if (info == nullptr) return false;
  SectionState *state = Section_State(code);
  Section_CloseTable(code);
  std::string path;
  std::string directory;
  if (!App_SectionTablePath(accountId, info->stem, &path) ||
      !App_AccountDirectory(accountId, &directory))
    return false;
  const std::string file = TableFileName(*info, accountId);
  if (Os_Exists(directory) &&
      !Os_Exists(directory + App_PathSeparator() + file)) {
    // Nothing is lost by making a missing table again, empty, once the
    // person knows.
    const std::string text = "The table of the " + std::string(info->title) +
                             " section (" + file +
                             ") was missing. It has been made anew, empty.";
    Ui_MessageBox(text.c_str(), "Section Table", UI_MB_ICONWARNING);
    DATA4 *made = d4create(&Engine, path.c_str(), info->fields, info->tags);
    if (made != nullptr) d4close(made);
  }
  RepairMemoFile(*info, path, file);
  if (OpenInto(*info, path, state)) {
    TellKeptJournal(*info, state->table);
    return true;
  }
  // A table that is there but cannot be used is never replaced or changed,
  // whichever section it is: the account's other sections stay usable.
  const std::string text =
      "The table of the " + std::string(info->title) + " section (" + file +
      ") could not be opened. It has been left as it is, and the section "
      "cannot be shown or changed until its table opens.";
  Ui_MessageBox(text.c_str(), "Section Table", UI_MB_ICONERROR);
  return false;
}

void Section_CloseTable(SectionCode code, bool tellFailure) {
  SectionState *state = Section_State(code);
  if (state == nullptr) return;
  // The close writes what is still pending; a write that fails is told,
  // not dropped in silence.
  if (state->table != nullptr && d4close(state->table) < 0 && tellFailure) {
    const SectionInfo *info = Section_Info(code);
    const std::string text = "The last changes to the " +
                             std::string(info != nullptr ? info->title : "") +
                             " section could not be written to its table.";
    Ui_MessageBox(text.c_str(), "Changes Not Saved", UI_MB_ICONERROR);
  }
  *state = SectionState{};
}
