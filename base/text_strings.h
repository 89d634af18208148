// Texts held in std::string: the right trim every text read from a field
// goes through (blanks only, as Text_TrimRight). (A text that held a secret
// is wiped with Secret_WipeString.)
#ifndef QUORVANE_BASE_TEXT_STRINGS_H
#define QUORVANE_BASE_TEXT_STRINGS_H

#include <string>

// text without its trailing blanks (0x20).
std::string Text_TrimmedRight(std::string text);

#endif
