// Fixtures for the benchmark, written with the program's own core.
#ifndef QUORVANE_TESTS_E2E_E2E_FILL_H
#define QUORVANE_TESTS_E2E_E2E_FILL_H

// A new registry in appDir (ending with a backslash) with account 1
// "Bench" (password "bench"), whose WWW and e-mail sections each hold
// records records ("Site 00000" ..., "Mailbox 00000" ...) in a shuffled
// order, the URL and the provider numbered as their keyword.
bool Fill_Fixture(const char *appDir, int records);

#endif
