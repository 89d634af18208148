// Texts held in std::string: the right trim every text read from a field
// goes through (blanks only, as Text_TrimRight), and wiping one that held a
// secret before it is let go.
#ifndef QUORVANE_BASE_TEXT_STRINGS_H
#define QUORVANE_BASE_TEXT_STRINGS_H

#include <string>

// text without its trailing blanks (0x20).
std::string Text_TrimmedRight(std::string text);

// Overwrites the text's bytes with zeros and empties it.
void Text_Wipe(std::string *text);

#endif
