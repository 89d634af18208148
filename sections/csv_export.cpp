// Writing the export.
#include "sections/csv_export.h"

#include "base/app_paths.h"
#include "base/path_names.h"
#include "base/private_files.h"
#include "base/table_files.h"
#include "base/text_strings.h"
#include "storage/secret_wipe.h"
#include "sections/ansi_text.h"
#include "sections/csv_columns.h"
#include "sections/csv_writer.h"
#include "sections/section_catalog.h"
#include "storage/engine.h"
#include "storage/osfile.h"
#include "storage/scramble.h"

#include <cstring>
#include <vector>

namespace {
std::vector<std::string> Header() {
  std::vector<std::string> header(KEEPASSXC_COLUMNS,
                                  KEEPASSXC_COLUMNS + KEEPASSXC_COLUMN_COUNT);
  for (const OwnColumn &own : Csv_OwnColumns())
    header.push_back(Csv_OwnColumnName(own));
  return header;
}

int KeePassXcColumn(CsvRole role) {
  for (int i = 0; i < KEEPASSXC_COLUMN_COUNT; ++i)
    if (KEEPASSXC_ROLES[i] == role) return i;
  return -1;
}

// The current record's text of a field, in UTF-8: trailing blanks cut, a
// password unscrambled.
std::string FieldText(DATA4 *table, const FIELD4INFO &layout,
                      AccountId accountId) {
  FIELD4 *field = d4field(table, layout.name);
  if (field == nullptr) return std::string();
  std::string text = Text_TrimmedRight(f4str(field));
  if (Section_FieldScrambled(layout))
    text = Text_TrimmedRight(Text_Unscramble(text.c_str(), accountId));
  std::string utf8 = Ansi_ToUtf8(text);
  Secret_WipeString(&text);
  return utf8;
}

// The row of the current record of a section's table.
std::vector<std::string> RecordRow(DATA4 *table, const SectionInfo &info,
                                   AccountId accountId) {
  const std::vector<OwnColumn> &own = Csv_OwnColumns();
  std::vector<std::string> row(KEEPASSXC_COLUMN_COUNT + own.size());
  row[static_cast<size_t>(KeePassXcColumn(CSV_ROLE_GROUP))] = info.title;
  for (CsvRole role : {CSV_ROLE_TITLE, CSV_ROLE_USER, CSV_ROLE_PASSWORD,
                       CSV_ROLE_URL, CSV_ROLE_NOTES}) {
    const char *name = Csv_RoleField(info, role);
    const FIELD4INFO *layout =
        name != nullptr ? Section_LayoutField(info, name) : nullptr;
    if (layout != nullptr)
      row[static_cast<size_t>(KeePassXcColumn(role))] =
          FieldText(table, *layout, accountId);
  }
  std::string lines;
  for (size_t k = 0; k < own.size(); ++k) {
    if (own[k].section != info.code) continue;
    const FIELD4INFO *layout = Section_LayoutField(info, own[k].field);
    if (layout == nullptr) continue;
    std::string &value = row[KEEPASSXC_COLUMN_COUNT + k];
    value = FieldText(table, *layout, accountId);
    if (value.empty()) continue;
    if (!lines.empty()) lines += CSV_NOTES_LINE_BREAK;
    lines += Csv_NoteLine(own[k].label, value);
  }
  std::string &notes =
      row[static_cast<size_t>(KeePassXcColumn(CSV_ROLE_NOTES))];
  if (!lines.empty())
    notes += (notes.empty() ? "" : CSV_NOTES_LINE_BREAK) + lines;
  Secret_WipeString(&lines);
  return row;
}

// Appends the rows of one section's table.
bool SectionRows(AccountId accountId, const SectionInfo &info, std::string *csv,
                 std::string *cause) {
  std::string name;
  if (!App_SectionTablePath(accountId, info.stem, &name)) {
    *cause = "the path of the account's folder is too long";
    return false;
  }
  if (!Os_Exists(Table_Files(name).dbf)) return true;
  DATA4 *table = d4open(&Engine, name.c_str());
  if (table == nullptr) {
    *cause = "the " + std::string(info.title) + " table cannot be opened";
    return false;
  }
  d4tagSelect(table, nullptr);
  int rc = d4top(table);
  for (; rc == r4success; rc = d4skip(table, 1)) {
    if (d4deleted(table) != 0) continue;
    std::vector<std::string> row = RecordRow(table, info, accountId);
    Csv_AppendRow(row, csv);
    for (std::string &value : row) Secret_WipeString(&value);
  }
  d4close(table);
  if (rc == r4eof) return true;
  *cause = "the " + std::string(info.title) + " table cannot be read";
  return false;
}

bool WriteWhole(const std::string &path, const std::string &bytes) {
  OsFile file;
  if (!Os_Open(&file, path, OS_OPEN_READWRITE)) return false;
  file.plainWrites = true;
  const bool ok =
      (bytes.empty() || Os_WriteAt(&file, 0, bytes.data(), bytes.size())) &&
      Os_Sync(&file);
  Os_Close(&file);
  return ok;
}
}  // namespace

bool Export_Rows(AccountId accountId, std::string *csv, std::string *cause) {
  csv->clear();
  Csv_AppendRow(Header(), csv);
  for (const SectionInfo &info : SECTIONS) {
    if (!SectionRows(accountId, info, csv, cause)) {
      Secret_WipeString(csv);
      return false;
    }
  }
  return true;
}

std::string Export_WriteCsv(AccountId accountId, const std::string &path) {
  std::string csv;
  std::string cause;
  const std::string part = path + ".part";
  if (Export_Rows(accountId, &csv, &cause)) {
    if (Os_Exists(part)) Os_Remove(part);
    if (!Private_CreateFile(part)) {
      cause = "the file cannot be made in that folder";
    } else if (!WriteWhole(part, csv)) {
      cause = "the disk is full or cannot be written";
    } else if (!Os_Replace(part, path)) {
      cause = "the file cannot replace the one of that name";
    } else if (!Os_SyncDirectory(Path_Folder(path))) {
      cause = "the folder cannot be written";
    }
    if (!cause.empty() && Os_Exists(part)) Os_Remove(part);
  }
  Secret_WipeString(&csv);
  if (cause.empty()) return cause;
  return "The export could not be written: " + cause + ".";
}
