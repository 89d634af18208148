// Fixtures for the benchmark, written with the program's own core: an app
// folder whose account 1 ("Bench", password "bench") holds a given number
// of records in its WWW and e-mail sections.
#include "tests/e2e/e2e_fill.h"

#include "tests/e2e/e2e_registry_fixture.h"

#include "accounts/registry.h"
#include "base/app_state.h"
#include "base/ui_seam.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"
#include "sections/section_tables.h"
#include "storage/engine.h"

#include <cstdio>
#include <string>

// The driver has no windows of its own: messages of the core go to the
// console.
int Ui_MessageBox(const char *text, const char *caption, unsigned) {
  std::printf("  message \"%s\": %s\n", caption ? caption : "Error", text);
  return UI_IDOK;
}
void Ui_RequestClose() {}

namespace {

// Appends records records to the open table of section code, keyword
// "<prefix> 00000" ... in a shuffled order, field holding "<text> 00000" ...
// beside it.
bool Fill_Section(SectionCode code, const char *fieldName, const char *prefix,
                  const char *text, int records) {
  DATA4 *table = Section_State(code)->table;
  FIELD4 *keyword = d4field(table, "KEYWORD");
  FIELD4 *field = d4field(table, fieldName);
  bool ok = keyword != nullptr && field != nullptr;
  char value[64];
  for (int i = 0; ok && i < records; ++i) {
    const int number = static_cast<int>((i * 7919LL) % records);
    ok = d4appendBlank(table) == 0;
    std::snprintf(value, sizeof value, "%s %05d", prefix, number);
    f4assign(keyword, value);
    std::snprintf(value, sizeof value, "%s %05d", text, number);
    f4assign(field, value);
  }
  return ok && d4flush(table) == 0;
}

}  // namespace

bool Fill_Fixture(const char *appDir, int records) {
  Fixture_Begin(appDir);
  bool ok = Accounts_OpenOrCreate() == ACCOUNTS_CREATED;
  AccountId id = ok ? Master_NextId() : 0;
  ok = ok && id == 1 && Accounts_AddRecord("Bench", "bench", id);
  if (ok) {
    Section_CreateTables(id);
    CurrentAccount = id;
  }
  const struct {
    SectionCode code;
    const char *field, *prefix, *text;
  } sections[] = {{SECTION_WWW, "URL", "Site", "https://example.org/site"},
                  {SECTION_MAIL, "PROVIDER", "Mailbox", "Provider of"}};
  for (const auto &s : sections) {
    ok = ok && Account_OpenFile(s.code, id);
    ok = ok && Fill_Section(s.code, s.field, s.prefix, s.text, records);
    Section_CloseTable(s.code);
  }
  Fixture_End();
  return ok;
}
