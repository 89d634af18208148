// The ANSI code page: the character set of every text the tables hold (the
// edit controls give and take it). Import converts a file's UTF-8 into it,
// export converts it back to UTF-8. A Win32 version (the system's ANSI code
// page, through MultiByteToWideChar and WideCharToMultiByte) and a POSIX
// one for the native tests (Windows-1252, the code page Wine uses here).
#ifndef QUORVANE_SECTIONS_ANSI_TEXT_H
#define QUORVANE_SECTIONS_ANSI_TEXT_H

#include <string>
#include <vector>

// A character the code page cannot hold, and what it becomes there; both
// as UTF-8.
struct AnsiLost {
  std::string character;
  std::string becomes;
};

// Converts valid UTF-8 text to the ANSI code page. A character the code
// page cannot hold becomes the code page's default character, once (no
// nearest look-alike); each such character is appended to lost, when given, in
// the order of the text.
std::string Ansi_FromUtf8(const std::string &utf8, std::vector<AnsiLost> *lost);

// Converts text in the ANSI code page to UTF-8. Every byte but zero stands
// for one character, so Ansi_FromUtf8 gives the same bytes back.
std::string Ansi_ToUtf8(const std::string &ansi);

// For tests: converts with codePage instead of the system's ANSI code page;
// 0 returns to the system's. False (nothing changed) for a code page this
// platform cannot convert: the POSIX version knows 1252 only, which is its
// answer for 0 too.
bool Ansi_UseCodePage(unsigned codePage);

#endif
