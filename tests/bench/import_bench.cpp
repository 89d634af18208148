// Importing a CSV file of N rows (KeePassXC's layout: a title, user name,
// password, URL and a note of about 200 characters each) into an account's
// WWW table, beside appending the same records through the engine:
//  - the preview: reading the file, the layout, each row mapped and fitted
//    to its fields (ANSI conversion, widths, scrambling check), the
//    keywords already in the account's tables;
//  - the import: the tables copied aside, the records appended to the
//    copies, the copies closed and renamed into place;
//  - the engine alone: the same values appended to a new WWW table with its
//    tag, d4appendBlank and f4assign per field, then d4close.
//
// Usage: import_bench [N ...]   (default 10000)
#include "accounts/registry.h"
#include "base/app_directory.h"
#include "base/app_paths.h"
#include "base/app_state.h"
#include "base/ui_seam.h"
#include "sections/ansi_text.h"
#include "sections/csv_writer.h"
#include "sections/import_apply.h"
#include "sections/import_preview.h"
#include "sections/section_catalog.h"
#include "sections/section_tables.h"
#include "storage/engine.h"
#include "storage/scramble.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

// The message seam: a benchmark has no window; a message means a failure.
int Ui_MessageBox(const char *text, const char *caption, unsigned) {
  std::fprintf(stderr, "%s: %s\n", caption != nullptr ? caption : "Error",
               text);
  return UI_IDOK;
}
void Ui_RequestClose() {}

namespace {
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since)
      .count();
}

struct Row {
  std::string title, user, password, url, notes;
};

std::vector<Row> MakeRows(long n) {
  std::mt19937 rng(static_cast<unsigned>(n));
  std::uniform_int_distribution<int> letter('a', 'z');
  auto word = [&](size_t length) {
    std::string w(length, ' ');
    for (char &c : w) c = static_cast<char>(letter(rng));
    return w;
  };
  std::vector<Row> rows;
  for (long i = 0; i < n; ++i) {
    Row r{word(12), word(10) + "@example.com", word(16),
          "https://" + word(8) + ".example.com/login", ""};
    for (int line = 0; line < 4; ++line) r.notes += word(48) + "\r\n";
    rows.push_back(r);
  }
  return rows;
}

std::string Csv(const std::vector<Row> &rows) {
  std::string text;
  Csv_AppendRow({"Group", "Title", "Username", "Password", "URL", "Notes",
                 "TOTP", "Icon", "Last Modified", "Created"},
                &text);
  for (const Row &r : rows)
    Csv_AppendRow(
        {"Root", r.title, r.user, r.password, r.url, r.notes, "", "", "", ""},
        &text);
  return text;
}

bool Fail(const char *what) {
  std::fprintf(stderr, "%s failed\n", what);
  return false;
}

struct Times {
  double preview = 0, apply = 0, engine = 0;
};

bool Run(const fs::path &base, long n, Times *t) {
  const std::vector<Row> rows = MakeRows(n);
  const std::string csvPath = (base / "import.csv").string();
  std::ofstream(csvPath, std::ios::binary) << Csv(rows);
  const std::string app = (base / "app").string() + App_PathSeparator();
  fs::create_directories(app);
  App_SetDirectoryOverride(app.c_str());
  if (Accounts_OpenOrCreate() != ACCOUNTS_CREATED) return Fail("registry");
  if (!Accounts_AddRecord("bench", "pw", 1) || !Section_CreateTables(1))
    return Fail("account");

  Clock::time_point start = Clock::now();
  ImportPreview preview;
  Import_Preview(csvPath, 1, &preview);
  t->preview = Ms(start);
  if (!preview.failure.empty() ||
      preview.records.size() != static_cast<size_t>(n))
    return Fail("preview");
  start = Clock::now();
  if (!Import_Apply(preview, 1).empty()) return Fail("import");
  t->apply = Ms(start);

  // The same values through the engine, into a table of their own.
  const SectionInfo &www = *Section_Info(SECTION_WWW);
  const std::string plain = (base / "plain").string();
  start = Clock::now();
  DATA4 *table = d4create(&Engine, plain.c_str(), www.fields, www.tags);
  if (table == nullptr) return Fail("d4create");
  FIELD4 *f[5];
  const char *names[5] = {"KEYWORD", "URL", "USER_ID", "PASSWORD", "NOTES"};
  for (int i = 0; i < 5; ++i) f[i] = d4field(table, names[i]);
  for (const Row &r : rows) {
    d4appendBlank(table);
    f4assign(f[0], r.title.c_str());
    f4assign(f[1], r.url.c_str());
    f4assign(f[2], r.user.c_str());
    f4assign(f[3], Text_Scramble(r.password.c_str(), 1));
    f4memoAssign(f[4], r.notes.c_str());
  }
  if (d4close(table) != 0) return Fail("d4close");
  t->engine = Ms(start);
  code4closeAll(&Engine);
  AccountsTable = nullptr;
  return true;
}
}  // namespace

int main(int argc, char **argv) {
  std::vector<long> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atol(argv[i]));
  if (counts.empty()) counts = {10000};
  if (code4init(&Engine) != 0) return 1;
  Engine.errOpen = 0;
  Engine.safety = 0;
  Ansi_UseCodePage(1252);
  const fs::path base =
      fs::temp_directory_path() /
      ("qv-import-bench-" + std::to_string(std::random_device()()));
  std::printf("%-30s %8s %11s %-14s %11s %7s\n", "operation", "rows",
              "import ms", "against", "ms", "ratio");
  int status = 0;
  for (long n : counts) {
    fs::remove_all(base);
    fs::create_directories(base);
    Times t;
    if (!Run(base, n, &t)) {
      status = 1;
      continue;
    }
    const double total = t.preview + t.apply;
    std::printf("%-30s %8ld %11.1f %-14s %11.1f %7.2f\n",
                "import CSV (preview+write)", n, total, "engine append",
                t.engine, total / t.engine);
    std::printf("%-30s %8ld %11.1f\n", "  of which the preview", n, t.preview);
    std::printf("%-30s %8ld %11.1f\n", "  of which the write", n, t.apply);
  }
  fs::remove_all(base);
  code4initUndo(&Engine);
  std::printf("ratio = import / engine append of the same records\n");
  return status;
}
