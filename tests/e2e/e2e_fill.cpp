// Fixtures for the benchmark, written with the program's own core: an app
// folder whose account 1 ("Bench", password "bench") holds a given number
// of records in its e-mail section.
#include "tests/e2e/e2e_fill.h"

#include "tests/e2e/e2e_registry_fixture.h"

#include "accounts/registry.h"
#include "base/app_state.h"
#include "base/ui_seam.h"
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

bool Fill_Fixture(const char *appDir, int records) {
  Fixture_Begin(appDir);
  bool ok = Accounts_OpenOrCreate() == ACCOUNTS_CREATED;
  AccountId id = ok ? Master_NextId() : 0;
  ok = ok && id == 1 && Accounts_AddRecord("Bench", "bench", id);
  if (ok) {
    Section_CreateTables(id);
    CurrentAccount = id;
    ok = Account_OpenFile('W', id);
  }
  if (ok) {
    SectionState *state = Section_State('W');
    FIELD4 *keyword = d4field(state->table, "KEYWORD");
    FIELD4 *provider = d4field(state->table, "PROVIDER");
    char text[64];
    for (int i = 0; ok && i < records; ++i) {
      ok = d4appendBlank(state->table) == 0;
      std::snprintf(text, sizeof text, "Mailbox %05d", (i * 7919) % records);
      f4assign(keyword, text);
      std::snprintf(text, sizeof text, "Provider of %05d",
                    (i * 7919) % records);
      f4assign(provider, text);
    }
    Section_CloseTable('W');
  }
  Fixture_End();
  return ok;
}
