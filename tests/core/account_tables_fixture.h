// Shared by the import, export, backup and restore tests: a program folder
// with a registry and accounts whose nine tables exist, records put in and
// read back through the engine, and the bytes of every file of a folder.
#ifndef QUORVANE_TESTS_CORE_ACCOUNT_TABLES_FIXTURE_H
#define QUORVANE_TESTS_CORE_ACCOUNT_TABLES_FIXTURE_H

#include "accounts/registry.h"
#include "base/app_paths.h"
#include "sections/ansi_text.h"
#include "sections/csv_export.h"
#include "sections/import_apply.h"
#include "sections/import_preview.h"
#include "sections/section_catalog.h"
#include "sections/section_tables.h"
#include "storage/engine.h"
#include "storage/scramble.h"
#include "storage/text.h"
#include "tests/core/registry_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

// One record as field name -> text (trailing blanks cut; passwords as
// stored, that is scrambled).
using Fields = std::map<std::string, std::string>;

class AccountTablesTest : public ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    ASSERT_TRUE(Ansi_UseCodePage(1252));
    ASSERT_EQ(Accounts_OpenOrCreate(), ACCOUNTS_CREATED);
  }
  void TearDown() override {
    Ansi_UseCodePage(0);
    ProgramDirTest::TearDown();
  }

  // Registers an account and makes its nine empty tables.
  void MakeAccount(AccountId id, const char *name) {
    ASSERT_TRUE(Accounts_AddRecord(name, "pw", id));
    d4top(AccountsTable);
    ASSERT_TRUE(Section_CreateTables(id));
  }

  static std::string TablePath(AccountId id, SectionCode code) {
    std::string path;
    App_SectionTablePath(id, Section_Info(code)->stem, &path);
    return path;
  }

  // Appends a record through the engine, as a page save would have left it.
  static void AddRecord(AccountId id, SectionCode code, const Fields &fields) {
    DATA4 *table = d4open(&Engine, TablePath(id, code).c_str());
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(d4appendBlank(table), 0);
    for (const auto &f : fields) {
      FIELD4 *field = d4field(table, f.first.c_str());
      ASSERT_NE(field, nullptr) << f.first;
      if (f4type(field) == 'M') {
        ASSERT_EQ(f4memoAssign(field, f.second.c_str()), 0);
      } else {
        f4assign(field, f.second.c_str());
      }
    }
    ASSERT_EQ(d4close(table), 0);
  }

  // The live records of a section's table in record order.
  static std::vector<Fields> Records(AccountId id, SectionCode code) {
    std::vector<Fields> out;
    DATA4 *table = d4open(&Engine, TablePath(id, code).c_str());
    if (table == nullptr) return out;
    d4tagSelect(table, nullptr);
    for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1)) {
      if (d4deleted(table)) continue;
      Fields fields;
      for (int j = 1; j <= d4numFields(table); ++j) {
        FIELD4 *field = d4fieldJ(table, j);
        std::string text = f4str(field);
        text.erase(text.find_last_not_of(' ') + 1);
        fields[f4name(field)] = text;
      }
      out.push_back(fields);
    }
    d4close(table);
    return out;
  }

  // The keywords of a section in its tag's order.
  static std::vector<std::string> TagOrder(AccountId id, SectionCode code) {
    std::vector<std::string> out;
    DATA4 *table = d4open(&Engine, TablePath(id, code).c_str());
    if (table == nullptr) return out;
    d4tagSelect(table, d4tag(table, SECTION_TAG_NAME));
    for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1)) {
      std::string text = f4str(d4field(table, "KEYWORD"));
      text.erase(text.find_last_not_of(' ') + 1);
      out.push_back(text);
    }
    d4close(table);
    return out;
  }

  // Every file below folder (names relative to it) with its bytes.
  static std::map<std::string, std::string> FolderBytes(
      const std::string &folder) {
    std::map<std::string, std::string> out;
    namespace fs = std::filesystem;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      out[fs::relative(it->path(), folder).generic_string()] =
          ReadFileBytes(it->path().string());
    }
    return out;
  }

  // Each section gets a record with every field filled (at most its width
  // less one, accented and euro bytes, notes with line breaks), a record
  // with its keyword alone, and a deleted record.
  static void FillEverySection(AccountId id) {
    for (const SectionInfo &info : SECTIONS) {
      Fields full;
      for (int f = 0; f < info.fieldCount; ++f) {
        const FIELD4INFO &field = info.fields[f];
        std::string value = std::string(info.stem) + " " + field.name +
                            " caf\xE9 \x80 \"q\", end";
        if (field.type == 'M') {
          value = "line one\r\nline two, \"quoted\"\r\n\r\nlast \xE9";
        } else if (field.len > 200) {
          value.resize(field.len - 1u, 'w');
        }
        if (Section_FieldScrambled(field)) {
          value = Text_Scramble("Pa55 w\xF6rd!", id);
        }
        full[field.name] = value.substr(0, field.len - 1u);
      }
      AddRecord(id, info.code, full);
      AddRecord(id, info.code, {{"KEYWORD", " only a keyword"}});
      AddRecord(id, info.code, {{"KEYWORD", "gone"}});
      DATA4 *table = d4open(&Engine, TablePath(id, info.code).c_str());
      ASSERT_NE(table, nullptr);
      ASSERT_EQ(d4go(table, 3), 0);
      ASSERT_EQ(d4delete(table), 0);
      ASSERT_EQ(d4close(table), 0);
    }
  }

  // A section's records with their passwords unscrambled.
  static std::vector<Fields> Plain(AccountId id, const SectionInfo &info) {
    std::vector<Fields> records = Records(id, info.code);
    for (Fields &record : records) {
      for (auto &f : record) {
        const FIELD4INFO *layout = Section_LayoutField(info, f.first.c_str());
        if (layout != nullptr && Section_FieldScrambled(*layout))
          f.second = Text_Unscramble(f.second.c_str(), id);
      }
    }
    return records;
  }

  // Fills account from with every section's records, exports it to file,
  // makes account to and imports the file into it (its preview in
  // *preview).
  void ExportIntoNewAccount(AccountId from, AccountId to,
                            const std::string &file, ImportPreview *preview) {
    FillEverySection(from);
    ASSERT_EQ(Export_WriteCsv(from, file), "");
    MakeAccount(to, "bob");
    Import_Preview(file, to, preview);
    ASSERT_EQ(preview->failure, "");
    ASSERT_EQ(Import_Apply(*preview, to), "");
  }

  // The first file that differs between two FolderBytes results (its name,
  // and how), or "" when they are the same.
  static std::string Difference(const std::map<std::string, std::string> &a,
                                const std::map<std::string, std::string> &b) {
    for (const auto &file : a) {
      auto other = b.find(file.first);
      if (other == b.end()) return file.first + " only in the first";
      if (other->second != file.second) return file.first + " differs";
    }
    for (const auto &file : b)
      if (a.count(file.first) == 0) return file.first + " only in the second";
    return std::string();
  }

  // Puts folder back to what FolderBytes gave: every file there rewritten,
  // every other file removed.
  static void PutFolderBytes(const std::string &folder,
                             const std::map<std::string, std::string> &bytes) {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto &now : FolderBytes(folder))
      if (bytes.count(now.first) == 0)
        fs::remove(fs::path(folder) / now.first, ec);
    for (const auto &file : bytes)
      ASSERT_TRUE(WriteFileBytes((fs::path(folder) / file.first).string(),
                                 file.second));
  }

  std::string AccountFolder(AccountId id) const {
    std::string path;
    App_AccountDirectory(id, &path);
    return path;
  }
};

#endif
