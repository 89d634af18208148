// Text_TrimRight.
#include "storage/text.h"

#include <cstring>

// Turns trailing blanks into terminators one by one: "ab  " becomes "ab".
void Text_TrimRight(char *text) {
  if (text == nullptr) return;
  size_t n = std::strlen(text);
  while (n > 0 && text[n - 1] == ' ') text[--n] = '\0';
}
