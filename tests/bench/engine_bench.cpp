// The table engine against SQLite on the same work, through the d4* calls,
// for N records of the WWW section's layout (KEYWORD C50, URL C1024,
// USER_ID C50, PASSWORD C50, NOTES memo of 1 KB) with a tag on KEYWORD:
//  - append N records with the index kept current (SQLite: an index on
//    keyword, one transaction, synchronous off);
//  - 10,000 prefix seeks (the first four letters of a stored keyword), each
//    reading the keyword found (SQLite: "keyword >= ? ORDER BY keyword
//    LIMIT 1" from its covering index);
//  - a traversal in tag order reading the keyword (SQLite: its covering
//    index), and one reading every field and the memo (SQLite: SELECT * in
//    index order);
//  - delete 10% and pack, durable (SQLite: DELETE then VACUUM, synchronous
//    FULL), the deletes also timed on their own (up to d4flush, against the
//    DELETE), and the pack's two parts timed apart on a copy of the table: the
//    table's rewrite (a pack, after the deletes' d4flush, of the table
//    opened without its index) against copying the same .dbf bytes one read
//    and one write per 1 MB then a sync, and the index's rebuild (i4create)
//    against SQLite's CREATE INDEX on the same keys;
//  - memo compression against VACUUM, both durable;
//  - once, a Find over nine such tables of QV_FIND_BENCH_RECORDS records
//    each (default 100,000; 0 leaves it out): every record's fields and
//    memo read in record order with d4top and d4skip and no tag selected,
//    against reading the same .dbf and .fpt files in order, 1 MB a read.
//
// Usage: engine_bench [N ...]   (default 1000 100000 1000000)
#include "storage/cdx_check.h"
#include "storage/cdx_file.h"
#include "storage/engine.h"
#include "storage/engine_internal.h"
#include "storage/osfile.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;
const int kSeeks = 10000;

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since)
      .count();
}

struct Work {
  std::vector<std::string> keywords;
  std::vector<std::string> seeks;
};

Work MakeWork(long n) {
  Work w;
  std::mt19937 rng(static_cast<unsigned>(n));
  std::uniform_int_distribution<int> letter('a', 'z');
  std::uniform_int_distribution<int> length(6, 14);
  for (long i = 0; i < n; ++i) {
    std::string k(static_cast<size_t>(length(rng)), ' ');
    for (char &c : k) c = static_cast<char>(letter(rng));
    w.keywords.push_back(k);
  }
  std::uniform_int_distribution<long> pick(0, n - 1);
  for (int i = 0; i < kSeeks; ++i)
    w.seeks.push_back(w.keywords[static_cast<size_t>(pick(rng))].substr(0, 4));
  return w;
}

struct Row {
  std::string url, user, password, notes;
};

Row MakeRow(long i) {
  Row r;
  r.url = "https://www.example.com/login/" + std::to_string(i * 7919) + "/" +
          std::string(200, 'u');
  r.user = "user" + std::to_string(i);
  r.password = "pw" + std::to_string(i * 31);
  r.notes = std::string(1024, static_cast<char>('a' + i % 26));
  return r;
}

struct Times {
  double append = 0, seek = 0, walkKey = 0, walkAll = 0, pack = 0, deletes = 0,
         rewrite = 0, copy = 0, rebuild = 0, compress = 0;
  long seekCheck = 0, keyCheck = 0, allCheck = 0;  // what the reads saw
  // The index's page cache after the keyword walk, and the .cdx pages read
  // from the open to then (the seeks and the walk) against the file's.
  size_t cacheBytes = 0, cacheLimit = 0;
  uint64_t walkPageReads = 0, cdxPages = 0;
};

const FIELD4INFO kFields[] = {
    {"KEYWORD", 'C', 50, 0, 0}, {"URL", 'C', 1024, 0, 0},
    {"USER_ID", 'C', 50, 0, 0}, {"PASSWORD", 'C', 50, 0, 0},
    {"NOTES", 'M', 10, 0, 0},   {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"KEYWORD", "KEYWORD", nullptr, 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};

[[noreturn]] void Fail(const char *what) {
  std::fprintf(stderr, "%s failed\n", what);
  std::exit(1);
}

DATA4 *OpenTagged(CODE4 *code, const std::string &name) {
  DATA4 *data = d4open(code, name.c_str());
  if (data == nullptr) Fail("d4open");
  d4tagSelect(data, d4tag(data, "KEYWORD"));
  return data;
}

// Deletes every tenth record by record number, as SQLite's rowid % 10 = 0.
void DeleteTenth(DATA4 *data) {
  d4tagSelect(data, nullptr);
  for (long r = 10; r <= d4recCount(data); r += 10) {
    if (d4go(data, r) != 0 || d4delete(data) != 0) Fail("d4delete");
  }
}

// The floor for rewriting a table: its bytes copied 1 MB at a time, synced.
double PlainCopy(const std::string &from, const std::string &to) {
  auto start = Clock::now();
  OsFile in, out;
  if (!Os_Open(&in, from, OS_OPEN_READONLY) ||
      !Os_Open(&out, to, OS_CREATE_TRUNCATE))
    Fail("copy open");
  uint64_t size = 0;
  Os_Size(&in, &size);
  std::vector<unsigned char> buffer(1 << 20);
  for (uint64_t at = 0; at < size; at += buffer.size()) {
    size_t n =
        static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - at));
    if (!Os_ReadAt(&in, at, buffer.data(), n) ||
        !Os_WriteAt(&out, at, buffer.data(), n))
      Fail("copy");
  }
  if (!Os_Sync(&out)) Fail("copy sync");
  Os_Close(&in);
  Os_Close(&out);
  return Ms(start);
}

Times RunEngine(const std::string &dir, const Work &w) {
  const long n = static_cast<long>(w.keywords.size());
  Times t;
  CODE4 code;
  code4init(&code);
  code.safety = 0;
  std::string name = dir + "/www";
  auto start = Clock::now();
  DATA4 *data = d4create(&code, name.c_str(), kFields, kTags);
  if (data == nullptr) Fail("d4create");
  FIELD4 *keyword = d4field(data, "KEYWORD");
  FIELD4 *url = d4field(data, "URL");
  FIELD4 *user = d4field(data, "USER_ID");
  FIELD4 *password = d4field(data, "PASSWORD");
  FIELD4 *notes = d4field(data, "NOTES");
  for (long i = 0; i < n; ++i) {
    Row r = MakeRow(i);
    d4appendBlank(data);
    f4assign(keyword, w.keywords[static_cast<size_t>(i)].c_str());
    f4assign(url, r.url.c_str());
    f4assign(user, r.user.c_str());
    f4assign(password, r.password.c_str());
    f4memoAssign(notes, r.notes.c_str());
  }
  if (d4close(data) != 0) Fail("d4close");
  t.append = Ms(start);

  const uint64_t readsBefore = Cdx_Counters().pageReads;
  data = OpenTagged(&code, name);
  keyword = d4field(data, "KEYWORD");
  url = d4field(data, "URL");
  user = d4field(data, "USER_ID");
  password = d4field(data, "PASSWORD");
  notes = d4field(data, "NOTES");
  start = Clock::now();
  for (const std::string &prefix : w.seeks) {
    if (d4seek(data, prefix.c_str()) < 0) Fail("d4seek");
    t.seekCheck += f4str(keyword)[4];
  }
  t.seek = Ms(start);

  start = Clock::now();
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1))
    t.keyCheck += f4str(keyword)[1];
  t.walkKey = Ms(start);
  t.walkPageReads = Cdx_Counters().pageReads - readsBefore;
  if (const CdxFile *cdx = Index_FileOf(data->index)) {
    t.cacheBytes = cdx->cacheBytes;
    t.cacheLimit = cdx->cacheLimit;
    t.cdxPages = cdx->size / CDX_PAGE;
  }

  start = Clock::now();
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    t.allCheck += f4str(keyword)[1] + f4str(url)[30] + f4str(user)[4] +
                  f4str(password)[2];
    t.allCheck += static_cast<long>(f4memoLen(notes)) + f4memoStr(notes)[0];
  }
  t.walkAll = Ms(start);
  d4close(data);

  // The parts, on a copy: the rewrite alone, the copy floor, the rebuild.
  std::string part = dir + "/part";
  fs::create_directories(part);
  for (const char *ext : {".DBF", ".FPT", ".CDX"})
    fs::copy_file(dir + "/WWW" + ext, part + "/WWW" + ext,
                  fs::copy_options::overwrite_existing);
  t.copy = PlainCopy(part + "/WWW.DBF", part + "/COPY.DBF");
  code.autoOpen = 0;
  DATA4 *bare = d4open(&code, (part + "/www").c_str());
  code.autoOpen = 1;
  if (bare == nullptr) Fail("d4open without the index");
  // The deletes made durable first: the rewrite is timed on its own (the
  // deletes' flush is part of the deletes' line).
  DeleteTenth(bare);
  if (d4flush(bare) != 0) Fail("d4flush");
  start = Clock::now();
  int rc = d4pack(bare);
  if (rc != 0) {
    std::fprintf(stderr, "d4pack without the index: %d\n", rc);
    std::exit(1);
  }
  t.rewrite = Ms(start);
  start = Clock::now();
  if (i4create(bare, kTags) != 0) Fail("i4create");
  t.rebuild = Ms(start);
  d4close(bare);
  fs::remove_all(part);

  data = OpenTagged(&code, name);
  start = Clock::now();
  DeleteTenth(data);
  if (d4flush(data) != 0) Fail("d4flush");
  t.deletes = Ms(start);
  if (d4pack(data) != 0) Fail("d4pack");
  t.pack = Ms(start);

  start = Clock::now();
  if (d4memoCompress(data) != 0) Fail("d4memoCompress");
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

sqlite3_stmt *Prepare(sqlite3 *db, const char *sql) {
  sqlite3_stmt *s = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) != SQLITE_OK) Fail(sql);
  return s;
}

const char *Text(sqlite3_stmt *s, int column) {
  return reinterpret_cast<const char *>(sqlite3_column_text(s, column));
}

// The engine's C fields read padded with blanks to their width; SQLite's
// texts end where they end. Position at of the padded field.
long PaddedAt(sqlite3_stmt *s, int column, int at) {
  int length = sqlite3_column_bytes(s, column);
  return at < length ? Text(s, column)[at] : ' ';
}

Times RunSqlite(const std::string &dir, const Work &w) {
  const long n = static_cast<long>(w.keywords.size());
  Times t;
  std::string path = dir + "/www.sqlite";
  auto start = Clock::now();
  sqlite3 *db = nullptr;
  sqlite3_open(path.c_str(), &db);
  Exec(db, "PRAGMA synchronous=OFF");
  Exec(db,
       "CREATE TABLE www (keyword TEXT, url TEXT, user_id TEXT, password "
       "TEXT, notes TEXT)");
  Exec(db, "CREATE INDEX www_keyword ON www(keyword)");
  Exec(db, "BEGIN");
  sqlite3_stmt *insert = Prepare(db, "INSERT INTO www VALUES (?, ?, ?, ?, ?)");
  for (long i = 0; i < n; ++i) {
    Row r = MakeRow(i);
    sqlite3_bind_text(insert, 1, w.keywords[static_cast<size_t>(i)].c_str(), -1,
                      SQLITE_TRANSIENT);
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

  sqlite3_open(path.c_str(), &db);
  Exec(db, "PRAGMA synchronous=FULL");
  // The reads in one read transaction: the file is not locked again for
  // every statement.
  Exec(db, "BEGIN");
  sqlite3_stmt *seek = Prepare(
      db,
      "SELECT keyword FROM www WHERE keyword >= ? ORDER BY keyword LIMIT 1");
  start = Clock::now();
  for (const std::string &prefix : w.seeks) {
    sqlite3_bind_text(seek, 1, prefix.c_str(), -1, SQLITE_STATIC);
    if (sqlite3_step(seek) == SQLITE_ROW) t.seekCheck += PaddedAt(seek, 0, 4);
    sqlite3_reset(seek);
  }
  t.seek = Ms(start);
  sqlite3_finalize(seek);

  sqlite3_stmt *walk = Prepare(db, "SELECT keyword FROM www ORDER BY keyword");
  start = Clock::now();
  while (sqlite3_step(walk) == SQLITE_ROW) t.keyCheck += PaddedAt(walk, 0, 1);
  t.walkKey = Ms(start);
  sqlite3_finalize(walk);

  walk = Prepare(db, "SELECT * FROM www ORDER BY keyword");
  start = Clock::now();
  while (sqlite3_step(walk) == SQLITE_ROW) {
    t.allCheck += PaddedAt(walk, 0, 1) + PaddedAt(walk, 1, 30) +
                  PaddedAt(walk, 2, 4) + PaddedAt(walk, 3, 2);
    t.allCheck += sqlite3_column_bytes(walk, 4) + Text(walk, 4)[0];
  }
  t.walkAll = Ms(start);
  sqlite3_finalize(walk);
  Exec(db, "COMMIT");

  start = Clock::now();
  Exec(db, "DELETE FROM www WHERE rowid % 10 = 0");
  t.deletes = Ms(start);
  Exec(db, "VACUUM");
  t.pack = Ms(start);

  start = Clock::now();
  Exec(db, "DROP INDEX www_keyword");
  Exec(db, "CREATE INDEX www_keyword ON www(keyword)");
  t.rebuild = Ms(start);

  start = Clock::now();
  Exec(db, "VACUUM");
  sqlite3_close(db);
  t.compress = Ms(start);
  return t;
}

// Makes the table name of n records (the layout above, no index kept).
void MakeTable(CODE4 *code, const std::string &name, long n) {
  DATA4 *data = d4create(code, name.c_str(), kFields, kTags);
  if (data == nullptr) Fail("d4create");
  std::vector<FIELD4 *> fields;
  for (const FIELD4INFO *f = kFields; f->name != nullptr; ++f)
    fields.push_back(d4field(data, f->name));
  for (long i = 0; i < n; ++i) {
    Row r = MakeRow(i);
    d4appendBlank(data);
    f4assign(fields[0], ("keyword" + std::to_string(i * 7919 % n)).c_str());
    f4assign(fields[1], r.url.c_str());
    f4assign(fields[2], r.user.c_str());
    f4assign(fields[3], r.password.c_str());
    f4memoAssign(fields[4], r.notes.c_str());
  }
  if (d4close(data) != 0) Fail("d4close");
}

// Find's walk: every field of every record in record order, the memo too.
double FindWalk(CODE4 *code, const std::vector<std::string> &names,
                long *check) {
  auto start = Clock::now();
  for (const std::string &name : names) {
    DATA4 *data = d4open(code, name.c_str());
    if (data == nullptr) Fail("d4open");
    std::vector<FIELD4 *> fields;
    for (const FIELD4INFO *f = kFields; f->name != nullptr; ++f)
      fields.push_back(d4field(data, f->name));
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
      for (size_t i = 0; i + 1 < fields.size(); ++i)
        *check += f4str(fields[i])[1];
      *check += f4memoStr(fields.back())[0];
    }
    d4close(data);
  }
  return Ms(start);
}

// The same files read in order, 1 MB a read.
double PlainReads(const std::vector<std::string> &files, long *check) {
  auto start = Clock::now();
  std::vector<unsigned char> buffer(1 << 20);
  for (const std::string &path : files) {
    OsFile in;
    uint64_t size = 0;
    if (!Os_Open(&in, path, OS_OPEN_READONLY) || !Os_Size(&in, &size))
      Fail("plain open");
    for (uint64_t at = 0; at < size; at += buffer.size()) {
      size_t n =
          static_cast<size_t>(std::min<uint64_t>(buffer.size(), size - at));
      if (!Os_ReadAt(&in, at, buffer.data(), n)) Fail("plain read");
      *check += buffer[0];
    }
    Os_Close(&in);
  }
  return Ms(start);
}

// goal: what the ratio should be at this size ("-": none).
void Line(const char *what, long n, double engine, const char *other,
          double against, const char *goal) {
  std::printf("%-30s %8ld %11.1f %-14s %11.1f %7.2f  %s\n", what, n, engine,
              other, against, against > 0 ? engine / against : 0.0, goal);
}
}  // namespace

int main(int argc, char **argv) {
  std::vector<long> counts;
  for (int i = 1; i < argc; ++i) counts.push_back(std::atol(argv[i]));
  if (counts.empty()) counts = {1000, 100000, 1000000};
  fs::path base = fs::temp_directory_path() /
                  ("qv-engine-bench-" + std::to_string(std::random_device()()));
  std::printf("%-30s %8s %11s %-14s %11s %7s  %s\n", "operation", "records",
              "engine ms", "against", "ms", "ratio", "goal");
  struct Seek {
    long n;
    double engine, sqlite;
  };
  std::vector<Seek> seeks;
  for (long n : counts) {
    fs::remove_all(base);
    fs::create_directories(base);
    Work w = MakeWork(n);
    Times e = RunEngine(base.string(), w);
    Times s = RunSqlite(base.string(), w);
    if (e.seekCheck != s.seekCheck || e.keyCheck != s.keyCheck ||
        e.allCheck != s.allCheck)
      std::fprintf(stderr, "reads disagree: %ld/%ld %ld/%ld %ld/%ld\n",
                   e.seekCheck, s.seekCheck, e.keyCheck, s.keyCheck, e.allCheck,
                   s.allCheck);
    // The append, seek and keyword walk goals hold from 100,000 records.
    const bool large = n >= 100000;
    Line("append, index kept", n, e.append, "sqlite", s.append,
         large ? "<= 0.67" : "-");
    Line("10,000 prefix seeks + keyword", n, e.seek, "sqlite", s.seek,
         large ? "<= 0.67" : "-");
    Line("traversal, keyword", n, e.walkKey, "sqlite", s.walkKey,
         large ? "<= 0.5" : "-");
    Line("traversal, every field", n, e.walkAll, "sqlite", s.walkAll, "<= 1");
    Line("delete 10% + pack", n, e.pack, "sqlite+vacuum", s.pack, "< 1");
    Line("  of which the deletes", n, e.deletes, "delete", s.deletes, "-");
    Line("  table rewrite", n, e.rewrite, "plain copy", e.copy, "<= 1.5");
    Line("  index rebuild", n, e.rebuild, "create index", s.rebuild, "<= 1");
    Line("memo compress", n, e.compress, "vacuum", s.compress, "-");
    std::printf(
        "%-30s %8ld %8.2f MB of %.0f MB kept, %llu .cdx pages read since "
        "the open, of %llu  goal: within the bound, each page read once\n",
        "  index cache, keyword walk", n, double(e.cacheBytes) / (1 << 20),
        double(e.cacheLimit) / (1 << 20), (unsigned long long)e.walkPageReads,
        (unsigned long long)e.cdxPages);
    seeks.push_back(Seek{n, e.seek, s.seek});
  }
  fs::remove_all(base);
  const char *findRecords = std::getenv("QV_FIND_BENCH_RECORDS");
  const long findN = findRecords != nullptr ? std::atol(findRecords) : 100000;
  if (findN > 0) {
    fs::create_directories(base);
    CODE4 code;
    code4init(&code);
    code.safety = 0;
    std::vector<std::string> names, files;
    for (int t = 1; t <= 9; ++t) {
      names.push_back(base.string() + "/find" + std::to_string(t));
      MakeTable(&code, names.back(), findN);
      files.push_back(base.string() + "/FIND" + std::to_string(t) + ".DBF");
      files.push_back(base.string() + "/FIND" + std::to_string(t) + ".FPT");
    }
    long engineCheck = 0, plainCheck = 0;
    // Each once before it is timed, so that both read from the page cache.
    PlainReads(files, &plainCheck);
    FindWalk(&code, names, &engineCheck);
    const double plain = PlainReads(files, &plainCheck);
    const double walk = FindWalk(&code, names, &engineCheck);
    code4initUndo(&code);
    Line("Find, 9 tables in record order", 9 * findN, walk, "plain reads",
         plain, "<= 2");
    fs::remove_all(base);
  }
  if (seeks.size() >= 2) {
    const Seek &a = seeks.front(), &b = seeks.back();
    std::printf(
        "seek cost growth %ld -> %ld records: engine %.2fx, sqlite %.2fx  "
        "goal <= 3x\n",
        a.n, b.n, a.engine > 0 ? b.engine / a.engine : 0.0,
        a.sqlite > 0 ? b.sqlite / a.sqlite : 0.0);
  }
  std::printf("ratio = engine / other (below 1: the engine is faster)\n");
  return 0;
}
