// The ANSI code page on Windows: the system's (CP_ACP), through UTF-16.
// WideCharToMultiByte runs without best-fit mapping, so that a character
// the code page lacks becomes its default character and the call says so,
// instead of turning silently into a look-alike.
#include "sections/ansi_text.h"

#include <windows.h>

namespace {
UINT g_codePage = CP_ACP;

std::wstring Wide(const std::string &text, UINT codePage) {
  if (text.empty()) return std::wstring();
  const int size = static_cast<int>(text.size());
  const int n = MultiByteToWideChar(codePage, 0, text.data(), size, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, text.data(), size, &wide[0], n);
  return wide;
}

// Converts count UTF-16 units to codePage; *usedDefault (when given) says
// whether a character had to become the default character.
std::string Narrow(const wchar_t *wide, int count, UINT codePage,
                   BOOL *usedDefault) {
  if (usedDefault != nullptr) *usedDefault = FALSE;
  if (count <= 0) return std::string();
  const DWORD flags = codePage == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
  const int n = WideCharToMultiByte(codePage, flags, wide, count, nullptr, 0,
                                    nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(codePage, flags, wide, count, &out[0], n, nullptr,
                      usedDefault);
  return out;
}

// The byte a character the code page lacks becomes: its default character,
// once for each such character (a surrogate pair would be two otherwise).
std::string DefaultCharacter(UINT codePage) {
  CPINFO info;
  if (!GetCPInfo(codePage, &info) || info.DefaultChar[0] == 0)
    return std::string(1, '?');
  return std::string(reinterpret_cast<const char *>(info.DefaultChar),
                     info.DefaultChar[1] != 0 ? 2 : 1);
}

bool Ascii(const std::string &text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}
}  // namespace

std::string Ansi_FromUtf8(const std::string &utf8,
                          std::vector<AnsiLost> *lost) {
  if (Ascii(utf8)) return utf8;
  const std::wstring wide = Wide(utf8, CP_UTF8);
  BOOL usedDefault = FALSE;
  std::string whole = Narrow(wide.data(), static_cast<int>(wide.size()),
                             g_codePage, &usedDefault);
  if (!usedDefault) return whole;
  // One character at a time, to tell which were lost (a surrogate pair is
  // one character).
  std::string out;
  for (size_t i = 0; i < wide.size();) {
    int units = 1;
    if (wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size())
      units = 2;
    BOOL lostOne = FALSE;
    std::string bytes = Narrow(&wide[i], units, g_codePage, &lostOne);
    if (lostOne) bytes = DefaultCharacter(g_codePage);
    out += bytes;
    if (lostOne && lost != nullptr) {
      lost->push_back(
          {Narrow(&wide[i], units, CP_UTF8, nullptr), Ansi_ToUtf8(bytes)});
    }
    i += static_cast<size_t>(units);
  }
  return out;
}

std::string Ansi_ToUtf8(const std::string &ansi) {
  if (Ascii(ansi)) return ansi;
  const std::wstring wide = Wide(ansi, g_codePage);
  return Narrow(wide.data(), static_cast<int>(wide.size()), CP_UTF8, nullptr);
}

bool Ansi_UseCodePage(unsigned codePage) {
  if (codePage == 0) {
    g_codePage = CP_ACP;
    return true;
  }
  if (!IsValidCodePage(codePage)) return false;
  g_codePage = codePage;
  return true;
}
