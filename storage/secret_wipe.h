// Overwriting memory that held a password or a generated one, so that the
// text does not linger in freed or reused buffers.
#ifndef QUORVANE_STORAGE_SECRET_WIPE_H
#define QUORVANE_STORAGE_SECRET_WIPE_H

#include <cstddef>
#include <string>

// Sets size bytes at bytes to zero through a volatile pointer, so that the
// compiler keeps the stores even when the buffer is not read again.
void Secret_Wipe(void *bytes, std::size_t size);

// Wipes all of text's storage (its capacity, not only its length) and
// leaves it empty.
void Secret_WipeString(std::string *text);

#endif
