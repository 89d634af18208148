// A CSV row to a section's record.
#include "sections/import_mapping.h"

#include "sections/csv_columns.h"
#include "sections/section_catalog.h"

#include <cctype>
#include <cstring>

namespace {
std::string Trimmed(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

bool SameFolded(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The section a group or folder names: its last part is a section's title.
SectionCode SectionNamed(const std::string &group) {
  std::string name = Trimmed(group);
  const size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = Trimmed(name.substr(slash + 1));
  for (const SectionInfo &info : SECTIONS)
    if (SameFolded(name, info.title)) return info.code;
  return SECTION_NONE;
}

// Every line break (CRLF, LF or CR) as CRLF.
std::string WithCrLf(const std::string &text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += CSV_NOTES_LINE_BREAK;
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

int FieldPosition(const SectionInfo &info, const char *field) {
  if (field == nullptr) return -1;
  for (int f = 0; f < info.fieldCount; ++f)
    if (std::strcmp(info.fields[f].name, field) == 0) return f;
  return -1;
}

// The section of the row, from its type and group columns; marks the
// values those columns used up.
SectionCode RowSection(const CsvLayout &layout, const CsvRow &row,
                       std::vector<bool> *used) {
  SectionCode section = SECTION_WWW;
  for (size_t c = 0; c < layout.columns.size(); ++c) {
    if (layout.columns[c].role != CSV_ROLE_TYPE) continue;
    const std::string type = Trimmed(row.values[c]);
    if (SameFolded(type, "login")) {
      (*used)[c] = true;
    } else if (SameFolded(type, "note")) {
      section = SECTION_NOTES;
      (*used)[c] = true;
    } else if (!type.empty()) {
      section = SECTION_NOTES;  // a card or an identity: kept whole in notes
    }
  }
  for (size_t c = 0; c < layout.columns.size(); ++c) {
    if (layout.columns[c].role != CSV_ROLE_GROUP) continue;
    const SectionCode named = SectionNamed(row.values[c]);
    if (named == SECTION_NONE) continue;
    section = named;
    (*used)[c] = true;
  }
  return section;
}

// The "Label: value" lines of the program's own export for this record:
// its section's extra fields that have a value.
std::string OwnLines(const SectionInfo &info,
                     const std::vector<std::string> &values) {
  std::string lines;
  for (const OwnColumn &own : Csv_OwnColumns()) {
    if (own.section != info.code) continue;
    const int f = FieldPosition(info, own.field);
    if (f < 0 || values[f].empty()) continue;
    if (!lines.empty()) lines += CSV_NOTES_LINE_BREAK;
    lines += Csv_NoteLine(own.label, values[f]);
  }
  return lines;
}

// The notes without the lines the program's export added to them.
std::string WithoutOwnLines(const std::string &notes,
                            const std::string &lines) {
  if (lines.empty()) return notes;
  if (notes == lines) return std::string();
  const std::string tail = CSV_NOTES_LINE_BREAK + lines;
  if (notes.size() > tail.size() &&
      notes.compare(notes.size() - tail.size(), tail.size(), tail) == 0)
    return notes.substr(0, notes.size() - tail.size());
  return notes;
}
}  // namespace

std::string Import_UrlHost(const std::string &url) {
  std::string rest = Trimmed(url);
  const size_t scheme = rest.find("://");
  if (scheme != std::string::npos) rest = rest.substr(scheme + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  const size_t at = rest.rfind('@');
  if (at != std::string::npos) rest = rest.substr(at + 1);
  if (!rest.empty() && rest[0] == '[') {  // [IPv6]:port
    const size_t close = rest.find(']');
    return close == std::string::npos ? rest : rest.substr(0, close + 1);
  }
  return rest.substr(0, rest.find(':'));
}

bool Import_MapRow(const CsvLayout &layout, const CsvRow &row,
                   MappedRecord *record, std::string *problem) {
  if (row.values.size() != layout.columns.size()) {
    *problem = std::to_string(row.values.size()) +
               " values where the header has " +
               std::to_string(layout.columns.size());
    return false;
  }
  std::vector<bool> used(row.values.size(), false);
  const SectionInfo &info = *Section_Info(RowSection(layout, row, &used));
  record->section = info.code;
  record->line = row.line;
  record->values.assign(static_cast<size_t>(info.fieldCount), std::string());
  std::vector<std::string> lines;
  std::string url;
  for (size_t c = 0; c < layout.columns.size(); ++c) {
    const CsvColumn &column = layout.columns[c];
    const std::string &value = row.values[c];
    if (column.role == CSV_ROLE_URL && url.empty()) url = value;
    if (used[c] || value.empty()) continue;
    int target = -1;
    if (column.role == CSV_ROLE_OWN) {
      if (column.section == info.code)
        target = FieldPosition(info, column.field);
    } else if (column.role == CSV_ROLE_FIELDS) {
      lines.push_back(value);
      continue;
    } else {
      target = FieldPosition(info, Csv_RoleField(info, column.role));
    }
    if (target >= 0 && record->values[target].empty()) {
      record->values[target] = value;
    } else {
      lines.push_back(Csv_NoteLine(column.label, value));
    }
  }
  std::string &keyword = record->values[SECTION_KEYWORD_POSITION];
  if (Trimmed(keyword).empty()) keyword = Import_UrlHost(url);
  if (keyword.empty()) keyword = "Untitled_" + std::to_string(row.line);
  const int notesAt = FieldPosition(info, Csv_RoleField(info, CSV_ROLE_NOTES));
  if (notesAt < 0) return true;  // every section has notes
  std::string notes = record->values[notesAt];
  if (layout.kind == CSV_LAYOUT_OWN)
    notes = WithoutOwnLines(notes, OwnLines(info, record->values));
  for (const std::string &line : lines) {
    if (!notes.empty()) notes += CSV_NOTES_LINE_BREAK;
    notes += line;
  }
  record->values[notesAt] = WithCrLf(notes);
  return true;
}
