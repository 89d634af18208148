// The std::string forms of the text helpers.
#include "base/text_strings.h"

std::string Text_TrimmedRight(std::string text) {
  const size_t last = text.find_last_not_of(' ');
  text.erase(last == std::string::npos ? 0 : last + 1);
  return text;
}
