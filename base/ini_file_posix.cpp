// Settings file values on POSIX systems (the native build's tests and
// tools): the file is read whole, changed in memory and written to a
// temporary file beside it, which then replaces it. A file that exists but
// cannot be opened for writing is not replaced.
#include "base/ini_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Trimmed(const std::string &text) {
  size_t begin = 0;
  size_t end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
    ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
    --end;
  return text.substr(begin, end - begin);
}

bool SameName(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// The section a "[name]" line opens; false for any other line.
bool SectionLine(const std::string &line, std::string *name) {
  const std::string text = Trimmed(line);
  if (text.size() < 2 || text.front() != '[' || text.back() != ']') {
    return false;
  }
  *name = Trimmed(text.substr(1, text.size() - 2));
  return true;
}

// The key and value of a "key=value" line; false for any other line.
bool KeyLine(const std::string &line, std::string *key, std::string *value) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return false;
  *key = Trimmed(line.substr(0, equals));
  *value = Trimmed(line.substr(equals + 1));
  return true;
}

// The file's lines; false when it exists but cannot be read.
bool ReadLines(const std::string &path, std::vector<std::string> *lines) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ::access(path.c_str(), F_OK) != 0 && errno == ENOENT;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines->push_back(line);
  }
  return !in.bad();
}

bool WriteLines(const std::string &path,
                const std::vector<std::string> &lines) {
  // The system's own refusal of the file (permissions, an immutable file)
  // stands: it is not replaced behind its back.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::close(fd);
  } else if (errno != ENOENT) {
    return false;
  }
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    for (const std::string &line : lines) out << line << "\r\n";
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace

std::string Ini_ReadValue(const std::string &path, const std::string &section,
                          const std::string &key) {
  std::vector<std::string> lines;
  if (!ReadLines(path, &lines)) return "";
  bool inside = false;
  for (const std::string &line : lines) {
    std::string name;
    std::string value;
    if (SectionLine(line, &name)) {
      inside = SameName(name, section);
    } else if (inside && KeyLine(line, &name, &value) && SameName(name, key)) {
      return value.size() > INI_VALUE_MAX ? "" : value;
    }
  }
  return "";
}

bool Ini_WriteValue(const std::string &path, const std::string &section,
                    const std::string &key, const char *value) {
  if (value != nullptr &&
      std::string(value).find_first_of("\r\n") != std::string::npos)
    return false;
  std::vector<std::string> lines;
  if (!ReadLines(path, &lines)) return false;
  const std::string entry = value != nullptr ? key + "=" + value : "";
  bool inside = false;
  bool sectionFound = false;
  size_t insertAt = lines.size();
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string name;
    std::string old;
    if (SectionLine(lines[i], &name)) {
      if (inside) break;  // the end of the section
      inside = SameName(name, section);
      if (inside) {
        sectionFound = true;
        insertAt = i + 1;
      }
    } else if (inside && KeyLine(lines[i], &name, &old) &&
               SameName(name, key)) {
      if (value != nullptr) {
        lines[i] = entry;
      } else {
        lines.erase(lines.begin() + static_cast<long>(i));
      }
      return WriteLines(path, lines);
    } else if (inside && !Trimmed(lines[i]).empty()) {
      insertAt = i + 1;
    }
  }
  if (value == nullptr) return true;  // nothing to remove
  if (!sectionFound) {
    lines.push_back("[" + section + "]");
    insertAt = lines.size();
  }
  lines.insert(lines.begin() + static_cast<long>(insertAt), entry);
  return WriteLines(path, lines);
}
