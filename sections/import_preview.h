// What an import of a CSV file would do, worked out before anything is
// written, for the person to look over: the records it adds to each
// section, every value that is cut to its field's width, every character
// the ANSI code page cannot hold and what it becomes, the keywords that are
// there already, and the rows that could not be read. Import_Apply
// (import_apply.h) then writes exactly the records listed here.
//
// A value is stored as a page save would store it: converted to the ANSI
// code page, cut to the field's width less one (5119 characters for the
// notes), trailing blanks cut. A password that would not read back from
// its scrambled form (Text_ScrambleKeeps) is listed and left empty.
#ifndef QUORVANE_SECTIONS_IMPORT_PREVIEW_H
#define QUORVANE_SECTIONS_IMPORT_PREVIEW_H

#include "base/app_state.h"
#include "sections/section_catalog.h"

#include <string>
#include <vector>

// A record to add: a text per field of its section's layout, in the ANSI
// code page and within its width; passwords plain (scrambled as they are
// written).
struct ImportRecord {
  SectionCode section;
  size_t line;  // of its row in the file
  std::vector<std::string> values;
};

// A value cut to its field's width (or of its trailing blanks).
struct ImportCut {
  SectionCode section;
  std::string keyword;  // the record's, as stored (UTF-8)
  std::string field;    // the field's label
  size_t line;
  size_t characters;  // the value had
  size_t kept;        // of them are stored
};

// A character the ANSI code page cannot hold, once per character.
struct ImportLostCharacter {
  std::string character;  // UTF-8
  std::string becomes;    // what is stored instead (UTF-8)
  size_t count;           // how often the file has it
  size_t firstLine;
};

// A record whose keyword the section has already (or an earlier row of
// the file gave the same section).
struct ImportDuplicate {
  SectionCode section;
  std::string keyword;  // UTF-8
  size_t line;
  bool inFile;  // the earlier one is a row of the file, not a record
};

// A row that is not imported, or a password that is left empty.
struct ImportRowProblem {
  size_t line;
  std::string reason;
};

struct ImportPreview {
  ImportPreview() = default;
  ImportPreview(const ImportPreview &) = delete;
  ImportPreview &operator=(const ImportPreview &) = delete;
  ImportPreview(ImportPreview &&) = default;
  ImportPreview &operator=(ImportPreview &&) = default;
  ~ImportPreview();  // the passwords are wiped

  // Why the file as a whole cannot be imported; "" when it can. Nothing
  // else is filled in then.
  std::string failure;
  std::string layout;                 // the recognised layout's name
  bool readAsAnsi = false;            // not UTF-8: its bytes taken as ANSI text
  std::vector<ImportRecord> records;  // in the order of the file
  std::vector<ImportCut> cuts;
  std::vector<ImportLostCharacter> lost;
  std::vector<ImportDuplicate> duplicates;
  std::vector<ImportRowProblem> unreadRows;  // rows left out
  std::vector<ImportRowProblem> emptiedPasswords;
};

// The keywords each section's table holds (trailing blanks cut), indexed
// as SECTIONS.
struct ExistingKeywords {
  std::vector<std::string> keywords[SECTION_COUNT];
};

// Works out the import of a file's bytes into an account (whose id
// scrambles the passwords) whose tables hold existing.
void Import_PreviewBytes(const std::string &bytes, AccountId accountId,
                         const ExistingKeywords &existing,
                         ImportPreview *preview);

// Works out the import of the file at path into an account: reads at most
// IMPORT_FILE_MAX bytes of it, and the keywords of the account's tables.
void Import_Preview(const std::string &path, AccountId accountId,
                    ImportPreview *preview);

enum { IMPORT_FILE_MAX = 64 << 20 };

// How many records the preview adds to a section.
int Import_RecordCount(const ImportPreview &preview, SectionCode section);

#endif
