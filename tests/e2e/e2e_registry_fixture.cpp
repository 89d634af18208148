// Fixtures of the registry cases: an installation of two accounts, written
// with the program's own core before the driver damages one of its files.
#include "tests/e2e/e2e_registry_fixture.h"

#include "accounts/registry.h"
#include "base/app_directory.h"
#include "base/app_state.h"
#include "sections/section_state.h"
#include "sections/section_tables.h"
#include "storage/engine.h"

void Fixture_Begin(const char *appDir) {
  App_SetDirectoryOverride(appDir);
  code4init(&Engine);
  Engine.errOpen = 0;
  Engine.safety = 0;
}

void Fixture_End() {
  code4closeAll(&Engine);
  code4initUndo(&Engine);
  AccountsTable = nullptr;
  CurrentAccount = ACCOUNT_NONE;
  App_SetDirectoryOverride(nullptr);
}

bool Fixture_WriteRegistry(const char *appDir) {
  Fixture_Begin(appDir);
  bool ok = Accounts_OpenOrCreate() == ACCOUNTS_CREATED;
  AccountId alice = ok ? Master_NextId() : 0;
  ok = ok && alice == 1 && Accounts_AddRecord("Alice", "open sesame", alice);
  AccountId bob = ok ? Master_NextId() : 0;
  ok = ok && bob == 2 && Accounts_AddRecord("Bob", "bob's secret", bob);
  if (ok) {
    Section_CreateTables(alice);
    Section_CreateTables(bob);
    ok = Master_GetDefault() == alice;
  }
  if (ok) {
    // One record of Bob's, to tell his tables from new empty ones.
    CurrentAccount = bob;
    ok = Account_OpenFile('V', bob);
  }
  if (ok) {
    SectionState *state = Section_State('V');
    ok = d4appendBlank(state->table) == 0;
    f4assign(d4field(state->table, "KEYWORD"), "Bob's bank");
    f4assign(d4field(state->table, "URL"), "https://bank.example.org");
    Section_CloseTable('V');
  }
  Fixture_End();
  return ok;
}
