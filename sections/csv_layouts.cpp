// The layouts' headers and the recognition of a file's.
#include "sections/csv_layouts.h"

#include <cctype>

namespace {
struct KnownColumn {
  const char *name;
  CsvRole role;
  bool required;  // the writer always puts it there
};

struct KnownLayout {
  CsvLayoutKind kind;
  const char *name;
  CsvQuoting quoting;
  std::vector<KnownColumn> columns;
};

std::vector<KnownColumn> KeePassXcColumns() {
  std::vector<KnownColumn> columns;
  columns.reserve(KEEPASSXC_COLUMN_COUNT);
  for (int i = 0; i < KEEPASSXC_COLUMN_COUNT; ++i) {
    // Older versions wrote the first six only.
    columns.push_back({KEEPASSXC_COLUMNS[i], KEEPASSXC_ROLES[i], i < 6});
  }
  return columns;
}

// In the order they are tried: the program's own before KeePassXC, whose
// columns it begins with.
const std::vector<KnownLayout> &KnownLayouts() {
  static const std::vector<KnownLayout> layouts = {
      {CSV_LAYOUT_KEEPASSXC, "KeePassXC", CSV_QUOTES_DOUBLED,
       KeePassXcColumns()},
      {CSV_LAYOUT_BITWARDEN,
       "Bitwarden",
       CSV_QUOTES_DOUBLED,
       {{"folder", CSV_ROLE_GROUP, true},
        {"favorite", CSV_ROLE_NONE, false},
        {"type", CSV_ROLE_TYPE, true},
        {"name", CSV_ROLE_TITLE, true},
        {"notes", CSV_ROLE_NOTES, true},
        {"fields", CSV_ROLE_FIELDS, false},
        {"reprompt", CSV_ROLE_NONE, false},
        {"login_uri", CSV_ROLE_URL, true},
        {"login_username", CSV_ROLE_USER, true},
        {"login_password", CSV_ROLE_PASSWORD, true},
        {"login_totp", CSV_ROLE_NONE, false}}},
      {CSV_LAYOUT_KEEPASS1,
       "KeePass 1.x",
       CSV_QUOTES_BACKSLASH,
       {{"Group", CSV_ROLE_GROUP, false},
        {"Account", CSV_ROLE_TITLE, true},
        {"Login Name", CSV_ROLE_USER, true},
        {"Password", CSV_ROLE_PASSWORD, true},
        {"Web Site", CSV_ROLE_URL, true},
        {"Comments", CSV_ROLE_NOTES, true}}},
      {CSV_LAYOUT_FIREFOX,
       "Firefox",
       CSV_QUOTES_DOUBLED,
       {{"url", CSV_ROLE_URL, true},
        {"username", CSV_ROLE_USER, true},
        {"password", CSV_ROLE_PASSWORD, true},
        {"httpRealm", CSV_ROLE_NONE, true},
        {"formActionOrigin", CSV_ROLE_NONE, true}}},
      {CSV_LAYOUT_CHROME,
       "Chrome",
       CSV_QUOTES_DOUBLED,
       {{"name", CSV_ROLE_TITLE, true},
        {"url", CSV_ROLE_URL, true},
        {"username", CSV_ROLE_USER, true},
        {"password", CSV_ROLE_PASSWORD, true},
        {"note", CSV_ROLE_NOTES, false}}}};
  return layouts;
}

std::string Folded(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  const size_t last = text.find_last_not_of(" \t");
  std::string out = text.substr(first, last - first + 1);
  for (char &c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string Trimmed(const std::string &text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The columns of header under a known layout; false when a required one is
// missing.
bool Apply(const KnownLayout &known, const std::vector<std::string> &header,
           std::vector<CsvColumn> *columns) {
  columns->clear();
  std::vector<bool> seen(known.columns.size(), false);
  for (const std::string &name : header) {
    CsvColumn column{CSV_ROLE_NONE, Trimmed(name)};
    const std::string folded = Folded(name);
    for (size_t k = 0; k < known.columns.size(); ++k) {
      if (seen[k] || Folded(known.columns[k].name) != folded) continue;
      seen[k] = true;
      column.role = known.columns[k].role;
      break;
    }
    columns->push_back(column);
  }
  for (size_t k = 0; k < known.columns.size(); ++k)
    if (known.columns[k].required && !seen[k]) return false;
  return true;
}

// Gives the program's own columns their fields; true when there was one.
bool MarkOwnColumns(std::vector<CsvColumn> *columns) {
  bool any = false;
  for (CsvColumn &column : *columns) {
    if (column.role != CSV_ROLE_NONE) continue;
    const std::string folded = Folded(column.label);
    for (const OwnColumn &own : Csv_OwnColumns()) {
      if (Folded(Csv_OwnColumnName(own)) != folded) continue;
      column.role = CSV_ROLE_OWN;
      column.section = own.section;
      column.field = own.field;
      any = true;
      break;
    }
  }
  return any;
}
}  // namespace

bool Csv_RecognizeLayout(const std::vector<std::string> &header,
                         CsvLayout *layout) {
  for (const KnownLayout &known : KnownLayouts()) {
    std::vector<CsvColumn> columns;
    if (!Apply(known, header, &columns)) continue;
    layout->kind = known.kind;
    layout->name = known.name;
    layout->quoting = known.quoting;
    if (known.kind == CSV_LAYOUT_KEEPASSXC && MarkOwnColumns(&columns)) {
      layout->kind = CSV_LAYOUT_OWN;
      layout->name = "Quorvane";
    }
    layout->columns = std::move(columns);
    return true;
  }
  return false;
}
