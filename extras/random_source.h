// The system's cryptographic random generator, the only random source the
// program uses.
#ifndef QUORVANE_EXTRAS_RANDOM_SOURCE_H
#define QUORVANE_EXTRAS_RANDOM_SOURCE_H

#include <cstddef>

// Fills bytes[0..count) from the system's cryptographic generator in as few
// system calls as it can. Returns false (the buffer's contents then mean
// nothing) when the system could not give them.
bool Random_FillSystem(unsigned char *bytes, std::size_t count);

#endif
