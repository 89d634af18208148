// A watch on the memory a test program frees: while secrets are planted,
// every block freed is searched for them before it goes back to the heap.
// A hit means a password (or another secret) was left in memory the
// program no longer owns.
//
// Under AddressSanitizer the watch rides on the sanitizer's free hook, so
// it sees every malloc, new and container block; in a build without it
// (the Windows programs) it replaces the global operator new and delete,
// so it sees what the C++ code allocates. Any test program can link
// freed_watch.cpp to get it; it costs nothing while nothing is planted.
#ifndef QUORVANE_TESTS_CORE_FREED_WATCH_H
#define QUORVANE_TESTS_CORE_FREED_WATCH_H

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

// A freed block that held a planted secret.
struct FreedHit {
  std::string secret;
  std::size_t blockSize;
};

// Starts watching for the given secrets (each at most 63 bytes, at most 8),
// forgetting earlier hits. (Given as plain texts, so that planting them
// frees nothing that holds them.)
void FreedWatch_Plant(std::initializer_list<const char *> secrets);

// Stops watching; returns the hits seen since the planting.
std::vector<FreedHit> FreedWatch_Stop();

// Whether this build can watch frees at all.
bool FreedWatch_Available();

// Whether size bytes at memory hold secret (for the program's static
// buffers, which are never freed).
bool FreedWatch_Holds(const void *memory, std::size_t size, const char *secret);

#endif
