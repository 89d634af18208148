// The table engine against SQLite on the same work: append N records of
// the WWW section's layout (KEYWORD C50, URL C1024, USER_ID C50, PASSWORD
// C50, NOTES memo of 1 KB), scan them all, delete every third and pack,
// compress the memo file. SQLite runs in one transaction with synchronous
// off; its pack is the DELETE, its memo compression a VACUUM.
//
// Usage: engine_bench [N ...]   (default 1000 100000)
#include "storage/engine.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since)
      .count();
}

struct Row {
  std::string keyword, url, user, password, notes;
};

Row MakeRow(long i) {
  Row r;
  r.keyword = "keyword " + std::to_string(i);
  r.url = "https://www.example.com/login/" + std::to_string(i * 7919) + "/" +
          std::string(200, 'u');
  r.user = "user" + std::to_string(i);
  r.password = "pw" + std::to_string(i * 31);
  r.notes = std::string(1024, static_cast<char>('a' + i % 26));
  return r;
}

struct Times {
  double append = 0, scan = 0, pack = 0, compress = 0;
  long check = 0;  // something the scans computed, so they are not dropped
};

Times RunEngine(const std::string &dir, long n) {
  Times t;
  CODE4 code;
  code4init(&code);
  code.safety = 0;
  static const FIELD4INFO fields[] = {
      {"KEYWORD", 'C', 50, 0, 0}, {"URL", 'C', 1024, 0, 0},
      {"USER_ID", 'C', 50, 0, 0}, {"PASSWORD", 'C', 50, 0, 0},
      {"NOTES", 'M', 10, 0, 0},   {nullptr, 0, 0, 0, 0}};
  std::string name = dir + "/www";
  auto start = Clock::now();
  DATA4 *data = d4create(&code, name.c_str(), fields, nullptr);
  if (data == nullptr) {
    std::fprintf(stderr, "d4create failed\n");
    std::exit(1);
  }
  FIELD4 *keyword = d4field(data, "KEYWORD");
  FIELD4 *url = d4field(data, "URL");
  FIELD4 *user = d4field(data, "USER_ID");
  FIELD4 *password = d4field(data, "PASSWORD");
  FIELD4 *notes = d4field(data, "NOTES");
  for (long i = 0; i < n; ++i) {
    Row r = MakeRow(i);
    d4appendBlank(data);
    f4assign(keyword, r.keyword.c_str());
    f4assign(url, r.url.c_str());
    f4assign(user, r.user.c_str());
    f4assign(password, r.password.c_str());
    f4memoAssign(notes, r.notes.c_str());
  }
  d4close(data);
  t.append = Ms(start);

  start = Clock::now();
  data = d4open(&code, name.c_str());
  keyword = d4field(data, "KEYWORD");
  url = d4field(data, "URL");
  user = d4field(data, "USER_ID");
  password = d4field(data, "PASSWORD");
  notes = d4field(data, "NOTES");
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    t.check +=
        f4str(keyword)[0] + f4str(url)[0] + f4str(user)[0] + f4str(password)[0];
    t.check += static_cast<long>(f4memoLen(notes)) + f4memoStr(notes)[0];
  }
  t.scan = Ms(start);

  start = Clock::now();
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    if (d4recNo(data) % 3 == 0) d4delete(data);
  }
  if (d4pack(data) != 0) std::fprintf(stderr, "d4pack failed\n");
  t.pack = Ms(start);

  start = Clock::now();
  if (d4memoCompress(data) != 0) std::fprintf(stderr, "compress failed\n");
  d4close(data);
  t.compress = Ms(start);
  code4initUndo(&code);
  return t;
}

void Exec(sqlite3 *db, const char *sql) {
  char *error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s: %s\n", sql, error ? error : "?");
    sqlite3_free(error);
    std::exit(1);
  }
}

Times RunSqlite(const std::string &dir, long n) {
  Times t;
  std::string path = dir + "/www.sqlite";
  auto start = Clock::now();
  sqlite3 *db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Exec(db, "PRAGMA synchronous=OFF");
  Exec(db,
       "CREATE TABLE www (keyword TEXT, url TEXT, user_id TEXT, password "
       "TEXT, notes TEXT)");
  Exec(db, "BEGIN");
  sqlite3_stmt *insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT INTO www VALUES (?, ?, ?, ?, ?)", -1, &insert,
                     nullptr);
  for (long i = 0; i < n; ++i) {
    Row r = MakeRow(i);
    sqlite3_bind_text(insert, 1, r.keyword.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, r.url.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, r.user.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 4, r.password.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 5, r.notes.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  Exec(db, "COMMIT");
  sqlite3_close(db);
  t.append = Ms(start);

  start = Clock::now();
  sqlite3_open(path.c_str(), &db);
  Exec(db, "PRAGMA synchronous=OFF");
  sqlite3_stmt *scan = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT keyword, url, user_id, password, notes FROM www",
                     -1, &scan, nullptr);
  while (sqlite3_step(scan) == SQLITE_ROW) {
    for (int c = 0; c < 4; ++c) t.check += sqlite3_column_text(scan, c)[0];
    t.check += sqlite3_column_bytes(scan, 4) + sqlite3_column_text(scan, 4)[0];
  }
  sqlite3_finalize(scan);
  t.scan = Ms(start);

  start = Clock::now();
  Exec(db, "BEGIN");
  Exec(db, "DELETE FROM www WHERE rowid % 3 = 0");
  Exec(db, "COMMIT");
  t.pack = Ms(start);

  start = Clock::now();
  Exec(db, "VACUUM");
  sqlite3_close(db);
  t.compress = Ms(start);
  return t;
}

void Line(const char *what, long n, double engine, double sqlite) {
  std::printf("%-26s %8ld %12.1f %12.1f %8.2f\n", what, n, engine, sqlite,
              sqlite > 0 ? engine / sqlite : 0.0);
}
}  // namespace

int main(int argc, char **argv) {
  std::vector<long> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atol(argv[i]));
  if (counts.empty()) counts = {1000, 100000};
  std::filesystem::path base =
      std::filesystem::temp_directory_path() /
      ("qv-engine-bench-" + std::to_string(std::rand()));
  std::printf("%-26s %8s %12s %12s %8s\n", "operation", "records", "engine ms",
              "sqlite ms", "ratio");
  for (long n : counts) {
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base);
    Times e = RunEngine(base.string(), n);
    Times s = RunSqlite(base.string(), n);
    if (e.check != s.check) {
      std::fprintf(stderr, "scans disagree: %ld %ld\n", e.check, s.check);
    }
    Line("append (with 1 KB memo)", n, e.append, s.append);
    Line("scan (all fields, memo)", n, e.scan, s.scan);
    Line("delete 1/3 + pack", n, e.pack, s.pack);
    Line("memo compress / vacuum", n, e.compress, s.compress);
  }
  std::filesystem::remove_all(base);
  std::printf("ratio = engine / sqlite (below 1: the engine is faster)\n");
  return 0;
}
