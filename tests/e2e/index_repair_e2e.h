// The end-to-end case of a section index found damaged at login.
#ifndef QUORVANE_TESTS_E2E_INDEX_REPAIR_E2E_H
#define QUORVANE_TESTS_E2E_INDEX_REPAIR_E2E_H

#include <string>

// The number of WWW records the case writes for Alice.
enum { INDEX_REPAIR_RECORDS = 300 };

// Runs the case of that name ("www-index-loop") with the program in appDir
// (a Windows path ending with a backslash) and screenshots into shotDir (a
// Unix path): 0 passed, 1 failed, -1 no such case here.
int IndexRepairE2e_Run(const std::string &name, const std::string &appDir,
                       const std::string &shotDir);

#endif
