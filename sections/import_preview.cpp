// Working out an import: the file read and recognised, each row mapped to a
// record and fitted to its fields as a page save would store it.
#include "sections/import_preview.h"

#include "base/app_paths.h"
#include "base/text_strings.h"
#include "storage/secret_wipe.h"
#include "sections/ansi_text.h"
#include "sections/csv_columns.h"
#include "sections/csv_layouts.h"
#include "sections/csv_reader.h"
#include "sections/import_mapping.h"
#include "sections/page_bindings.h"
#include "sections/utf8_text.h"
#include "storage/engine.h"
#include "storage/osfile.h"
#include "storage/scramble.h"

#include <map>
#include <unordered_set>

namespace {
size_t SectionIndex(SectionCode code) {
  for (size_t i = 0; i < SECTION_COUNT; ++i)
    if (SECTIONS[i].code == code) return i;
  return 0;
}

// The characters a field stores: its width less one, 5119 for the notes.
size_t FieldLimit(const FIELD4INFO &field) {
  return field.type == 'M' ? MEMO_BUFFER_SIZE - 1 : field.len - 1u;
}

class Fitter {
 public:
  Fitter(AccountId accountId, const ExistingKeywords &existing,
         ImportPreview *preview)
      : accountId_(accountId), existing_(existing), preview_(preview) {}

  void Fit(const MappedRecord &mapped) {
    const SectionInfo &info = *Section_Info(mapped.section);
    ImportRecord record{mapped.section, mapped.line, {}};
    record.values.resize(mapped.values.size());
    std::string keyword;
    for (int f = 0; f < info.fieldCount; ++f) {
      const FIELD4INFO &field = info.fields[f];
      std::string &stored = record.values[f];
      const std::string ansi = Convert(mapped.values[f], mapped.line);
      stored = Text_TrimmedRight(ansi.substr(0, FieldLimit(field)));
      if (f == SECTION_KEYWORD_POSITION) keyword = Ansi_ToUtf8(stored);
      if (stored != ansi) {
        preview_->cuts.push_back({info.code, keyword,
                                  Csv_FieldLabel(info.code, field.name),
                                  mapped.line, ansi.size(), stored.size()});
      }
      if (Section_FieldScrambled(field) &&
          !Text_ScrambleKeeps(stored.c_str(), accountId_)) {
        preview_->emptiedPasswords.push_back(
            {mapped.line, "The password of " + keyword +
                              " cannot be kept in its scrambled form and is "
                              "left empty."});
        Secret_WipeString(&stored);
      }
    }
    NoteDuplicate(info.code, record.values[SECTION_KEYWORD_POSITION], keyword,
                  mapped.line);
    preview_->records.push_back(std::move(record));
  }

 private:
  std::string Convert(const std::string &utf8, size_t line) {
    std::vector<AnsiLost> lost;
    std::string ansi = Ansi_FromUtf8(utf8, &lost);
    for (const AnsiLost &one : lost) {
      auto found = lostAt_.find(one.character);
      if (found != lostAt_.end()) {
        ++preview_->lost[found->second].count;
        continue;
      }
      lostAt_[one.character] = preview_->lost.size();
      preview_->lost.push_back({one.character, one.becomes, 1, line});
    }
    return ansi;
  }

  void NoteDuplicate(SectionCode code, const std::string &stored,
                     const std::string &keyword, size_t line) {
    const size_t index = SectionIndex(code);
    if (!existingReady_) {
      for (size_t i = 0; i < SECTION_COUNT; ++i)
        existingSet_[i].insert(existing_.keywords[i].begin(),
                               existing_.keywords[i].end());
      existingReady_ = true;
    }
    const bool inTable = existingSet_[index].count(stored) != 0;
    const bool inFile = !seen_[index].insert(stored).second;
    if (inTable || inFile)
      preview_->duplicates.push_back({code, keyword, line, !inTable});
  }

  AccountId accountId_;
  const ExistingKeywords &existing_;
  ImportPreview *preview_;
  std::map<std::string, size_t> lostAt_;
  bool existingReady_ = false;
  std::unordered_set<std::string> existingSet_[SECTION_COUNT];
  std::unordered_set<std::string> seen_[SECTION_COUNT];
};

// The keywords of an account's section tables, in record order, deleted
// records left out; none for a table that does not open.
ExistingKeywords KeywordsOf(AccountId accountId) {
  ExistingKeywords existing;
  for (size_t i = 0; i < SECTION_COUNT; ++i) {
    std::string path;
    if (!App_SectionTablePath(accountId, SECTIONS[i].stem, &path)) continue;
    DATA4 *table = d4open(&Engine, path.c_str());
    if (table == nullptr) continue;
    FIELD4 *keyword = d4field(table, "KEYWORD");
    d4tagSelect(table, nullptr);
    for (int rc = d4top(table); rc == r4success && keyword != nullptr;
         rc = d4skip(table, 1)) {
      if (d4deleted(table) == 0)
        existing.keywords[i].push_back(Text_TrimmedRight(f4str(keyword)));
    }
    d4close(table);
  }
  return existing;
}

// The whole file, at most IMPORT_FILE_MAX bytes; "" in *failure when read.
std::string ReadFile(const std::string &path, std::string *failure) {
  OsFile file;
  uint64_t size = 0;
  std::string bytes;
  if (!Os_Open(&file, path, OS_OPEN_READONLY)) {
    *failure = "The file could not be opened.";
    return bytes;
  }
  if (!Os_Size(&file, &size)) {
    *failure = "The file could not be read.";
  } else if (size > IMPORT_FILE_MAX) {
    *failure = "The file is larger than the " +
               std::to_string(IMPORT_FILE_MAX >> 20) +
               " MB the program imports.";
  } else {
    bytes.resize(static_cast<size_t>(size));
    if (size > 0 && !Os_ReadAt(&file, 0, &bytes[0], bytes.size())) {
      *failure = "The file could not be read.";
      Secret_WipeString(&bytes);
    }
  }
  Os_Close(&file);
  return bytes;
}
}  // namespace

ImportPreview::~ImportPreview() {
  for (ImportRecord &record : records)
    for (std::string &value : record.values) Secret_WipeString(&value);
}

void Import_PreviewBytes(const std::string &bytes, AccountId accountId,
                         const ExistingKeywords &existing,
                         ImportPreview *preview) {
  if (bytes.find('\0') != std::string::npos) {
    preview->failure = "The file is not a CSV file: it is not text.";
    return;
  }
  std::string converted;
  if (!Utf8_Valid(bytes)) {
    preview->readAsAnsi = true;
    converted = Ansi_ToUtf8(bytes);
  }
  const std::string &text = preview->readAsAnsi ? converted : bytes;
  CsvContent content = Csv_Parse(text, CSV_QUOTES_DOUBLED);
  CsvLayout layout;
  if (content.rows.empty()) {
    preview->failure = "The file is empty.";
  } else if (!Csv_RecognizeLayout(content.rows[0].values, &layout)) {
    preview->failure =
        "The first row of the file is not the header of a layout the "
        "program knows (KeePassXC, KeePass 1.x, Bitwarden, Chrome, Firefox "
        "or its own export).";
  }
  if (!preview->failure.empty()) {
    for (CsvRow &row : content.rows)
      for (std::string &value : row.values) Secret_WipeString(&value);
    Secret_WipeString(&converted);
    return;
  }
  preview->layout = layout.name;
  if (layout.quoting != CSV_QUOTES_DOUBLED) {
    for (CsvRow &row : content.rows)
      for (std::string &value : row.values) Secret_WipeString(&value);
    content = Csv_Parse(text, layout.quoting);
  }
  Secret_WipeString(&converted);
  Fitter fitter(accountId, existing, preview);
  for (size_t r = 1; r < content.rows.size(); ++r) {
    MappedRecord mapped;
    std::string problem;
    if (Import_MapRow(layout, content.rows[r], &mapped, &problem)) {
      fitter.Fit(mapped);
    } else {
      preview->unreadRows.push_back({content.rows[r].line, problem});
    }
    for (std::string &value : mapped.values) Secret_WipeString(&value);
    for (std::string &value : content.rows[r].values) Secret_WipeString(&value);
  }
  if (!content.stopReason.empty()) {
    preview->unreadRows.push_back(
        {content.stopLine, "Reading stops here: " + content.stopReason + "."});
  }
}

void Import_Preview(const std::string &path, AccountId accountId,
                    ImportPreview *preview) {
  std::string bytes = ReadFile(path, &preview->failure);
  if (preview->failure.empty())
    Import_PreviewBytes(bytes, accountId, KeywordsOf(accountId), preview);
  Secret_WipeString(&bytes);
}

int Import_RecordCount(const ImportPreview &preview, SectionCode section) {
  int count = 0;
  for (const ImportRecord &record : preview.records)
    if (record.section == section) ++count;
  return count;
}
