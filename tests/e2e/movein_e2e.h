// The end-to-end case of moving in and out: a Bitwarden file imported
// through the chooser and the preview, an export, a backup and its
// restore.
#ifndef QUORVANE_TESTS_E2E_MOVEIN_E2E_H
#define QUORVANE_TESTS_E2E_MOVEIN_E2E_H

#include <string>

// Runs "move-in" in a folder of its own below appDir: 0 passed, 1 failed,
// -1 no such case here.
int MoveInE2e_Run(const std::string &name, const std::string &appDir,
                  const std::string &shotDir);

#endif
