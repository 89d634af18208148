// Secret_Wipe: zeroing that the optimiser cannot drop as a dead store.
#include "storage/secret_wipe.h"

void Secret_Wipe(void *bytes, std::size_t size) {
  volatile unsigned char *p = static_cast<volatile unsigned char *>(bytes);
  for (std::size_t i = 0; i < size; ++i) p[i] = 0;
}

void Secret_WipeString(std::string *text) {
  if (text == nullptr) return;
  // Growing to the capacity keeps the storage and makes all of it
  // addressable.
  text->resize(text->capacity());
  if (!text->empty()) Secret_Wipe(&(*text)[0], text->size());
  text->clear();
}
