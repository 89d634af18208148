// The random source on Windows: RtlGenRandom (SystemFunction036 of
// advapi32), present from Windows XP on and in Wine.
#include "extras/random_source.h"

#include <windows.h>

extern "C" BOOLEAN WINAPI SystemFunction036(PVOID buffer, ULONG length);

bool Random_FillSystem(unsigned char *bytes, std::size_t count) {
  while (count > 0) {
    ULONG part = count > 0x10000 ? 0x10000 : static_cast<ULONG>(count);
    if (!SystemFunction036(bytes, part)) return false;
    bytes += part;
    count -= part;
  }
  return true;
}
