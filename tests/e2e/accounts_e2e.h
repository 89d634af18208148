// The accounts' end-to-end case of e2e_driver.exe.
#ifndef QUORVANE_TESTS_E2E_ACCOUNTS_E2E_H
#define QUORVANE_TESTS_E2E_ACCOUNTS_E2E_H

#include <string>

// Runs the case of that name ("accounts-delete") with the program in
// appDir (a Windows path ending with a backslash) and screenshots into
// shotDir (a Unix path): 0 passed, 1 failed, -1 no such case here.
int AccountsE2e_Run(const std::string &name, const std::string &appDir,
                    const std::string &shotDir);

#endif
