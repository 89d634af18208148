// Single values of a settings file in the Windows profile format
// ("[section]" lines, then "key=value" lines), such as Quorvane.ini beside
// the program. Section and key names compare without regard to case; a
// value is read with the blanks around it cut.
#ifndef QUORVANE_BASE_INI_FILE_H
#define QUORVANE_BASE_INI_FILE_H

#include <string>

// The longest value read back; a longer one reads as empty (it could only
// be a cut-short copy of what is stored).
enum { INI_VALUE_MAX = 1023 };

// The value of key in section of the file at path; "" when the file, the
// section or the key is missing.
std::string Ini_ReadValue(const std::string &path, const std::string &section,
                          const std::string &key);

// Sets key in section to value, making the file, the section or the key as
// needed; a null value removes the key. False when the file could not be
// written (then it is as it was), and for a value holding a line break,
// which the file form cannot keep.
bool Ini_WriteValue(const std::string &path, const std::string &section,
                    const std::string &key, const char *value);

#endif
