// One text value of an INI file (Quorvane.ini): the profile calls of
// Windows in the program, a reader and writer of the same file form in the
// native build.
#ifndef QUORVANE_EXTRAS_INI_VALUE_H
#define QUORVANE_EXTRAS_INI_VALUE_H

#include <string>

// The longest value read back; a longer one reads as empty.
enum { INI_VALUE_MAX = 1023 };

// The value of key in section of the file at path, blanks around it cut;
// empty when the file, the section or the key is missing. Section and key
// names compare without regard to case.
std::string Ini_ReadValue(const std::string &path, const std::string &section,
                          const char *key);

// Sets key in section to value, adding the section or the key where
// missing; an empty value removes the key. The file's other sections and
// keys are kept. False when the file could not be written (or value holds
// a line break).
bool Ini_WriteValue(const std::string &path, const std::string &section,
                    const char *key, const std::string &value);

#endif
