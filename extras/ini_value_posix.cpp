// INI values in the native build, in the form the Windows profile calls
// read and write: "[Section]" lines, "key=value" lines below them, names
// without regard to case, blanks around names and values cut. The file is
// rewritten whole, with the line ends it had (CR LF for a new file).
#include "extras/ini_value.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

std::string Trimmed(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

bool SameName(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The section a "[name]" line opens; false for any other line.
bool SectionLine(const std::string &line, std::string *name) {
  const std::string t = Trimmed(line);
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  *name = Trimmed(t.substr(1, t.size() - 2));
  return true;
}

// The key of a "key=value" line and its value; false for any other line.
bool KeyLine(const std::string &line, std::string *key, std::string *value) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return false;
  *key = Trimmed(line.substr(0, equals));
  *value = Trimmed(line.substr(equals + 1));
  return true;
}

// The file's lines without their ends; whether they ended in CR LF.
bool ReadLines(const std::string &path, std::vector<std::string> *lines,
               bool *crlf) {
  std::ifstream in(path, std::ios::binary);
  *crlf = true;
  if (!in) return false;
  std::stringstream all;
  all << in.rdbuf();
  const std::string bytes = all.str();
  *crlf = bytes.empty() || bytes.find("\r\n") != std::string::npos;
  size_t at = 0;
  while (at < bytes.size()) {
    size_t end = bytes.find('\n', at);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(line);
    at = end + 1;
  }
  return true;
}

}  // namespace

std::string Ini_ReadValue(const std::string &path, const std::string &section,
                          const char *key) {
  std::vector<std::string> lines;
  bool crlf = true;
  if (!ReadLines(path, &lines, &crlf)) return "";
  bool inside = false;
  std::string name;
  std::string value;
  for (const std::string &line : lines) {
    if (SectionLine(line, &name)) {
      inside = SameName(name, section);
    } else if (inside && KeyLine(line, &name, &value) && SameName(name, key)) {
      return value.size() > INI_VALUE_MAX ? "" : value;
    }
  }
  return "";
}

bool Ini_WriteValue(const std::string &path, const std::string &section,
                    const char *key, const std::string &value) {
  if (value.find_first_of("\r\n") != std::string::npos) return false;
  std::vector<std::string> lines;
  bool crlf = true;
  ReadLines(path, &lines, &crlf);  // a missing file is made
  const std::string entry = std::string(key) + "=" + value;
  std::vector<std::string> out;
  bool inside = false;
  bool sectionSeen = false;
  bool written = false;
  std::string name;
  std::string old;
  for (const std::string &line : lines) {
    if (SectionLine(line, &name)) {
      // Leaving our section without the key: it goes at the section's end.
      if (inside && !written && !value.empty()) {
        out.push_back(entry);
        written = true;
      }
      inside = SameName(name, section);
      sectionSeen = sectionSeen || inside;
    } else if (inside && KeyLine(line, &name, &old) && SameName(name, key)) {
      if (!written && !value.empty()) out.push_back(entry);
      written = true;
      continue;
    }
    out.push_back(line);
  }
  if (!written && !value.empty()) {
    if (!sectionSeen) out.push_back("[" + section + "]");
    out.push_back(entry);
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file) return false;
  for (const std::string &line : out) file << line << (crlf ? "\r\n" : "\n");
  file.flush();
  return static_cast<bool>(file);
}
