// u4ncpy: the bounded copy of a field's text into a buffer of the caller's.
#include "storage/engine.h"

unsigned u4ncpy(char *to, const char *from, unsigned size) {
  if (to == nullptr || size == 0) return 0;
  unsigned n = 0;
  if (from != nullptr) {
    while (n + 1 < size && from[n] != '\0') {
      to[n] = from[n];
      ++n;
    }
  }
  to[n] = '\0';
  return n;
}
