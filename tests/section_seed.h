// Records appended to a closed section table of an account straight
// through the table engine, as the page would store them: the keyword and
// the fields given, a PASSWORD scrambled with the account. Shared by the
// core and the front-end tests of the password report.
#ifndef QUORVANE_TESTS_SECTION_SEED_H
#define QUORVANE_TESTS_SECTION_SEED_H

#include "base/app_state.h"
#include "sections/section_state.h"
#include "sections/section_tables.h"
#include "storage/engine.h"
#include "storage/scramble.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using SeedFields = std::vector<std::pair<const char *, std::string>>;

// Appends the record (marked deleted when asked); the table is closed
// again.
inline void Seed_Record(SectionCode code, AccountId account,
                        const char *keyword, const SeedFields &fields,
                        bool deleted = false) {
  ASSERT_TRUE(Account_OpenFile(code, account));
  DATA4 *table = Section_State(code)->table;
  ASSERT_EQ(d4appendBlank(table), 0);
  f4assign(d4field(table, "KEYWORD"), keyword);
  for (const auto &f : fields) {
    FIELD4 *field = d4field(table, f.first);
    ASSERT_NE(field, nullptr) << f.first;
    const bool scrambled = std::string(f.first) == "PASSWORD";
    f4assign(field, scrambled ? Text_Scramble(f.second.c_str(), account)
                              : f.second.c_str());
  }
  if (deleted) d4delete(table);
  Section_CloseTable(code);
}

#endif
