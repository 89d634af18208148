// The freed-memory watch. The hook runs inside the allocator: it must not
// allocate, so the secrets and the hits are kept in fixed arrays.
#include "tests/core/freed_watch.h"

#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define QV_WATCH_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The test is nested because a preprocessor without __has_feature could not parse the call inside
// the #elif itself.
#define QV_WATCH_SANITIZER 1
#endif
#endif

#ifdef QV_WATCH_SANITIZER
// The sanitizer runtime's allocator interface (not every compiler ships
// its header).
extern "C" {
std::size_t __sanitizer_get_allocated_size(const volatile void *block);
// Returns zero when the hooks could not be installed, which FreedWatch_Available turns into its
// answer.
int __sanitizer_install_malloc_and_free_hooks(
    void (*onMalloc)(const volatile void *, std::size_t),
    void (*onFree)(const volatile void *));
}
#endif

namespace {

enum { kMaxSecrets = 8, kMaxSecretSize = 64, kMaxHits = 64 };

// A hit names its secret by index, not by text, so the rows in secrets must stay as they are until
// FreedWatch_Stop has read them. Once the hit list is full, later hits are dropped.
struct Watch {
  bool armed = false;
  int secretCount = 0;
  char secrets[kMaxSecrets][kMaxSecretSize] = {};
  std::size_t lengths[kMaxSecrets] = {};
  int hitCount = 0;
  int hitSecret[kMaxHits] = {};
  std::size_t hitSize[kMaxHits] = {};
};

Watch g_watch;

bool Contains(const unsigned char *bytes, std::size_t size, const char *secret,
              std::size_t length) {
  // An empty secret matches nothing. Without this test its first character, the terminator, would
  // match at a zero byte, since memcmp over no bytes returns 0.
  if (length == 0 || size < length) return false;
  // For 10 bytes and a secret of 4, i runs from 0 to 6, so memcmp stays inside the block.
  for (std::size_t i = 0; i + length <= size; ++i) {
    if (bytes[i] == static_cast<unsigned char>(secret[0]) &&
        std::memcmp(bytes + i, secret, length) == 0) {
      return true;
    }
  }
  return false;
}

// Called for every block about to be freed.
void Inspect(const void *block, std::size_t size) {
  if (!g_watch.armed || block == nullptr) return;
  const unsigned char *bytes = static_cast<const unsigned char *>(block);
  // A block holding two different secrets gives two hits; one holding the same secret twice gives
  // one.
  for (int s = 0; s < g_watch.secretCount; ++s) {
    if (!Contains(bytes, size, g_watch.secrets[s], g_watch.lengths[s])) {
      continue;
    }
    if (g_watch.hitCount < kMaxHits) {
      g_watch.hitSecret[g_watch.hitCount] = s;
      g_watch.hitSize[g_watch.hitCount] = size;
      ++g_watch.hitCount;
    }
  }
}

#ifdef QV_WATCH_SANITIZER
void OnMalloc(const volatile void *, std::size_t) {}

void OnFree(const volatile void *block) {
  // Tested here as well as in Inspect, so that an unarmed free does not even ask for the block's
  // size.
  if (!g_watch.armed || block == nullptr) return;
  const void *plain = const_cast<const void *>(block);
  Inspect(plain, __sanitizer_get_allocated_size(plain));
}

// Installed before main, once.
const int g_hooks = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);
#endif

}  // namespace

#ifndef QV_WATCH_SANITIZER
// The global operator new and delete, with a header that keeps each
// block's size for the inspection.
namespace {
const std::size_t kHeader = 16;  // keeps the block's alignment

void *Allocate(std::size_t size) {
  void *raw = std::malloc(size + kHeader);
  if (raw == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t *>(raw) = size;
  return static_cast<unsigned char *>(raw) + kHeader;
}

void Release(void *block) {
  if (block == nullptr) return;
  // Allocate handed out raw + 16, so the stored size and the address that free needs lie 16 bytes
  // before the block.
  unsigned char *raw = static_cast<unsigned char *>(block) - kHeader;
  // Must come before the free, after which the bytes may not be read. The header itself is not
  // searched.
  Inspect(block, *reinterpret_cast<std::size_t *>(raw));
  std::free(raw);
}
}  // namespace

// The forms of new below share Allocate and those of delete share Release: a block from one must
// not reach a plain free, which would get an address malloc never returned.
void *operator new(std::size_t size) { return Allocate(size); }
void *operator new[](std::size_t size) { return Allocate(size); }
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void *block) noexcept { Release(block); }
void operator delete[](void *block) noexcept { Release(block); }
void operator delete(void *block, std::size_t) noexcept { Release(block); }
void operator delete[](void *block, std::size_t) noexcept { Release(block); }
void operator delete(void *block, const std::nothrow_t &) noexcept {
  Release(block);
}
void operator delete[](void *block, const std::nothrow_t &) noexcept {
  Release(block);
}
#endif

void FreedWatch_Plant(std::initializer_list<const char *> secrets) {
  // Disarmed first and armed last, so that no free is checked against a half-written table.
  g_watch.armed = false;
  g_watch.secretCount = 0;
  g_watch.hitCount = 0;
  for (const char *secret : secrets) {
    if (g_watch.secretCount == kMaxSecrets || secret == nullptr) break;
    const std::size_t size = std::strlen(secret);
    // A secret of 70 bytes is cut to its first 63. No terminator is copied; lengths marks the end
    // of each row.
    const std::size_t length =
        size < kMaxSecretSize ? size : kMaxSecretSize - 1;
    std::memcpy(g_watch.secrets[g_watch.secretCount], secret, length);
    g_watch.lengths[g_watch.secretCount] = length;
    ++g_watch.secretCount;
  }
  g_watch.armed = true;
}

std::vector<FreedHit> FreedWatch_Stop() {
  // Disarmed before the list is built: the strings made below hold the secrets, and the growing
  // vector frees blocks that may contain them, which would be recorded as new hits.
  g_watch.armed = false;
  std::vector<FreedHit> hits;
  for (int i = 0; i < g_watch.hitCount; ++i) {
    const int s = g_watch.hitSecret[i];
    hits.push_back({std::string(g_watch.secrets[s], g_watch.lengths[s]),
                    g_watch.hitSize[i]});
  }
  g_watch.hitCount = 0;
  return hits;
}

bool FreedWatch_Available() {
#ifdef QV_WATCH_SANITIZER
  return g_hooks != 0;
#else
  return true;
#endif
}

bool FreedWatch_Holds(const void *memory, std::size_t size,
                      const char *secret) {
  return secret != nullptr &&
         Contains(static_cast<const unsigned char *>(memory), size, secret,
                  std::strlen(secret));
}
