// Fixtures for the benchmark, written with the program's own core.
#ifndef QUORVANE_TESTS_E2E_E2E_FILL_H
#define QUORVANE_TESTS_E2E_E2E_FILL_H

// A new registry in appDir (ending with a backslash) with account 1
// "Bench" (password "bench"), whose e-mail section holds records records
// ("Mailbox 00000" ...) in a shuffled order.
bool Fill_Fixture(const char *appDir, int records);

#endif
