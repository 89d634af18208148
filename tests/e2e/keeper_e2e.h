// The end-to-end case of copying, locking and finding, and the Find
// benchmark's fixture and measurement (scripts/bench_gui.sh).
#ifndef QUORVANE_TESTS_E2E_KEEPER_E2E_H
#define QUORVANE_TESTS_E2E_KEEPER_E2E_H

#include <string>

// Runs "keeper-flow", "bench-find-fill" or "bench-find" in a folder of its
// own below appDir: 0 passed, 1 failed, -1 no such case here.
int KeeperE2e_Run(const std::string &name, const std::string &appDir,
                  const std::string &shotDir);

#endif
