// The section tables' end-to-end cases of e2e_driver.exe: files damaged or
// write-protected while the program was closed, an account whose tables
// cannot be made, and the program killed while a page is being typed.
#ifndef QUORVANE_TESTS_E2E_SECTIONS_E2E_H
#define QUORVANE_TESTS_E2E_SECTIONS_E2E_H

#include <string>

// Runs the case of that name ("sections-memo-damaged", ...) in a folder of
// its own below appDir (a Windows path ending with a backslash), with
// screenshots into shotDir (a Unix path): 0 passed, 1 failed, -1 no such
// case here.
int SectionsE2e_Run(const std::string &name, const std::string &appDir,
                    const std::string &shotDir);

#endif
