// The compound index against SQLite on the same work, for N records of the
// WWW section's layout (KEYWORD C50, URL C1024, USER_ID C50, PASSWORD C50,
// NOTES memo) with KEYWORD_TAG (KEYWORD, ".NOT. DELETED()"):
//  - append N records with the index kept current;
//  - 10,000 random prefix seeks (the first four letters of a stored key);
//  - a full traversal in tag order;
//  - delete 10% of the records (each written as the table moves on);
//  - pack.
// SQLite: an index on keyword, one transaction, synchronous off; a seek is
// "keyword >= ? ORDER BY keyword LIMIT 1", deleting is setting a flag that
// a partial index leaves out, the pack a DELETE of the flagged rows.
// Index page I/O (.cdx reads and writes, and nodes visited) is counted per
// operation.
//
// Usage: index_bench [N ...]   (default 1000 100000 1000000)
#include "storage/cdx_file.h"
#include "storage/engine.h"
#include "storage/index.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The seek count does not depend on N, so the time per seek at one size can be set directly
// against that at another, as the growth lines at the end do.
const int kSeeks = 10000;

double Ms(Clock::time_point since) {
  return std::chrono::duration<double, std::milli>(Clock::now() - since)
      .count();
}

// One Work is built per size and handed to all three runners. Their result counts (found, walked,
// left) are comparable only because the input is identical.
struct Work {
  std::vector<std::string> keywords;
  std::vector<std::string> seeks;
  std::vector<long> deletions;  // record numbers, ascending
};

// The generator is seeded with n, so repeating a size repeats its data. n must be at least 1, as
// the seeks are picked from the range 0 to n - 1.
Work MakeWork(long n) {
  Work w;
  std::mt19937 rng(static_cast<unsigned>(n));
  std::uniform_int_distribution<int> letter('a', 'z');
  // No keyword is shorter than six letters, so the four-letter prefixes cut below are full length.
  std::uniform_int_distribution<int> length(6, 14);
  for (long i = 0; i < n; ++i) {
    std::string k(static_cast<size_t>(length(rng)), ' ');
    for (char &c : k) c = static_cast<char>(letter(rng));
    w.keywords.push_back(k);
  }
  std::uniform_int_distribution<long> pick(0, n - 1);
  for (int i = 0; i < kSeeks; ++i)
    w.seeks.push_back(w.keywords[static_cast<size_t>(pick(rng))].substr(0, 4));
  // Every tenth record starting at 1: for n = 1000 these are 1, 11, ... 991, which makes 100
  // deletions and leaves 900 records after the pack.
  for (long r = 1; r <= n; r += 10) w.deletions.push_back(r);
  return w;
}

struct Counts {
  double reads = 0, writes = 0, visits = 0;
};

// Averages the counter growth since the copy in before was taken. The current counters are read
// here, so call it right after the measured loop, before other index work adds to them. 500 page
// reads over 1000 appends give 0.50.
Counts PerOp(const CdxIoCounters &before, long ops) {
  const CdxIoCounters &now = Cdx_Counters();
  Counts c;
  c.reads = double(now.pageReads - before.pageReads) / double(ops);
  c.writes = double(now.pageWrites - before.pageWrites) / double(ops);
  c.visits = double(now.nodeVisits - before.nodeVisits) / double(ops);
  return c;
}

// Times are in milliseconds for a whole phase, not per record. The page counts stay zero for
// SQLite, which does not go through the .cdx counters.
struct Times {
  double append = 0, seek = 0, traverse = 0, remove = 0, pack = 0;
  Counts appendIo, seekIo, traverseIo;
  long found = 0, walked = 0, left = 0;  // checks on the results
};

// Runs all phases on one open table, so their order matters: the traversal expects all n records
// and therefore comes before the deletions, and the pack needs the deletions to have been made.
Times RunEngine(const std::string &dir, long n, const Work &w) {
  Times t;
  CODE4 code;
  code4init(&code);
  code.safety = 0;
  const FIELD4INFO fields[] = {
      {"KEYWORD", 'C', 50, 0, 0}, {"URL", 'C', 1024, 0, 0},
      {"USER_ID", 'C', 50, 0, 0}, {"PASSWORD", 'C', 50, 0, 0},
      {"NOTES", 'M', 5120, 0, 0}, {nullptr, 0, 0, 0, 0}};
  const TAG4INFO tags[] = {{"KEYWORD_TAG", "KEYWORD", ".NOT. DELETED()", 0, 0},
                           {nullptr, nullptr, nullptr, 0, 0}};
  DATA4 *data = d4create(&code, (dir + "/www1").c_str(), fields, tags);
  if (!data) {
    std::fprintf(stderr, "d4create failed\n");
    std::exit(1);
  }
  // Seeks, d4top and d4skip follow the selected tag; without this the traversal would run in
  // record order and not measure the index.
  d4tagSelect(data, d4tag(data, "KEYWORD_TAG"));
  FIELD4 *keyword = d4field(data, "KEYWORD");
  FIELD4 *url = d4field(data, "URL");
  FIELD4 *user = d4field(data, "USER_ID");
  FIELD4 *password = d4field(data, "PASSWORD");

  // This has to be a copy: PerOp subtracts it from the live counters later.
  CdxIoCounters io = Cdx_Counters();
  auto start = Clock::now();
  for (long i = 0; i < n; ++i) {
    d4appendBlank(data);
    f4assign(keyword, w.keywords[static_cast<size_t>(i)].c_str());
    f4assign(url, "https://www.example.com/login");
    f4assign(user, "user");
    f4assign(password, "secret");
  }
  // The flush belongs to the timed part, so that changes still buffered, such as the last record's
  // values, are paid for here and not in the seeks.
  d4flush(data);
  t.append = Ms(start);
  t.appendIo = PerOp(io, n);

  io = Cdx_Counters();
  start = Clock::now();
  for (const std::string &text : w.seeks) {
    // Zero means that a key beginning with the text was found. Each text is cut from a stored
    // keyword and nothing is deleted yet, so all kSeeks should succeed.
    if (d4seek(data, text.c_str()) == 0) ++t.found;
  }
  t.seek = Ms(start);
  t.seekIo = PerOp(io, kSeeks);

  io = Cdx_Counters();
  start = Clock::now();
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) ++t.walked;
  t.traverse = Ms(start);
  t.traverseIo = PerOp(io, n);

  start = Clock::now();
  for (long r : w.deletions) {
    d4go(data, r);
    d4delete(data);
  }
  // Moving to the next record writes the one before it; the last deletion has no successor, so the
  // flush writes it.
  d4flush(data);
  t.remove = Ms(start);

  start = Clock::now();
  d4pack(data);
  t.pack = Ms(start);
  // Counted after the clock has been read, so the check does not add to the pack's time.
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) ++t.left;
  d4close(data);
  code4initUndo(&code);
  return t;
}

// The index module alone, over record images kept in memory: what the
// index costs without the table file's reads and writes.
Times RunModule(const std::string &dir, long n, const Work &w) {
  Times t;
  RecordLayout layout;
  // Byte 0 of a record is the deletion flag, so the fields start at 1: KEYWORD 1, URL 51, USER_ID
  // 1075, PASSWORD 1125, NOTES 1175, and a record length of 1185.
  unsigned offset = 1;
  const std::pair<const char *, unsigned> fields[] = {
      {"KEYWORD", 50}, {"URL", 1024}, {"USER_ID", 50}, {"PASSWORD", 50}};
  for (const auto &f : fields) {
    layout.fields.push_back(FieldLayout{f.first, 'C', offset, f.second, 0});
    offset += f.second;
  }
  layout.fields.push_back(FieldLayout{"NOTES", 'M', offset, 10, 0});
  layout.recordLength = offset + 10;
  const size_t length = layout.recordLength;
  // Spaces give both a clear deletion flag and blank-padded fields. The images take 1185 bytes a
  // record, so about 1.2 GB of memory for a million.
  std::vector<unsigned char> records(size_t(n) * length, ' ');
  for (long i = 0; i < n; ++i) {
    const std::string &k = w.keywords[static_cast<size_t>(i)];
    // Only KEYWORD is filled in, at offset 1; the tag's key and filter use nothing else but the
    // deletion flag.
    std::memcpy(&records[size_t(i) * length + 1], k.data(), k.size());
  }
  // Hands out a record by its number, counted from 1. It captures n and records by reference, so
  // it follows the changes the pack step makes to both.
  RecordReader read = [&](long r, unsigned char *out) {
    if (r < 1 || r > n) return false;
    std::memcpy(out, &records[size_t(r - 1) * length], length);
    return true;
  };
  const TAG4INFO tags[] = {{"KEYWORD_TAG", "KEYWORD", ".NOT. DELETED()", 0, 0},
                           {nullptr, nullptr, nullptr, 0, 0}};
  IndexFile *index = Index_Create(dir + "/MODULE.CDX", layout, tags, 0, read);
  TAG4 *tag = Index_FindTag(index, "KEYWORD_TAG");
  CdxIoCounters io = Cdx_Counters();
  auto start = Clock::now();
  for (long r = 1; r <= n; ++r)
    Index_RecordAppended(index, r, &records[size_t(r - 1) * length]);
  t.append = Ms(start);
  t.appendIo = PerOp(io, n);

  io = Cdx_Counters();
  start = Clock::now();
  for (const std::string &text : w.seeks) {
    long r = 0;
    if (Tag_Seek(tag, text.c_str(), &r) == 0) ++t.found;
  }
  t.seek = Ms(start);
  t.seekIo = PerOp(io, kSeeks);

  io = Cdx_Counters();
  start = Clock::now();
  long r = 0;
  // Tag_Step takes the image and number of the current record and puts the next number in r, so
  // the image address is worked out afresh from r at each step.
  for (int rc = Tag_First(tag, &r); rc == 0;
       rc = Tag_Step(tag, &records[size_t(r - 1) * length], r, 1, &r))
    ++t.walked;
  t.traverse = Ms(start);
  t.traverseIo = PerOp(io, n);

  start = Clock::now();
  std::vector<unsigned char> old(length);
  for (long d : w.deletions) {
    unsigned char *rec = &records[size_t(d - 1) * length];
    // The index is given the record as it was and as it is now. The flag is set in place, so the
    // old image must be copied first or both would look deleted.
    std::memcpy(old.data(), rec, length);
    rec[0] = '*';
    Index_RecordWritten(index, d, old.data(), rec);
  }
  t.remove = Ms(start);

  // The pack's share: the index rebuilt over the closed-up records.
  size_t kept = 0;
  // Moves the kept records down over the deleted ones, in order. This is done before the clock
  // starts, as only the index rebuild is to be timed.
  for (long i = 0; i < n; ++i) {
    if (records[size_t(i) * length] == '*') continue;
    if (kept != size_t(i))
      std::memmove(&records[kept * length], &records[size_t(i) * length],
                   length);
    ++kept;
  }
  // Lowering n also lowers the limit in the reader, which now refuses the numbers past the last
  // kept record.
  n = static_cast<long>(kept);
  start = Clock::now();
  // The records have new numbers now, so the tag may be walked again only after the rebuild.
  Index_Rebuild(index, n, read);
  t.pack = Ms(start);
  for (int rc = Tag_First(tag, &r); rc == 0;
       rc = Tag_Step(tag, &records[size_t(r - 1) * length], r, 1, &r))
    ++t.left;
  Index_Close(index);
  return t;
}

void Exec(sqlite3 *db, const char *sql) {
  char *error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", error ? error : "?");
    std::exit(1);
  }
}

// All timed phases run inside one transaction that is committed in the pack phase, so the cost of
// the commit is counted there. Statements are prepared outside the timed loops.
Times RunSqlite(const std::string &dir, long n, const Work &w) {
  Times t;
  sqlite3 *db = nullptr;
  sqlite3_open((dir + "/www.sqlite").c_str(), &db);
  // Has to come before BEGIN, since SQLite does not change this setting inside a transaction.
  Exec(db, "PRAGMA synchronous=OFF");
  Exec(db,
       "CREATE TABLE www(keyword TEXT, url TEXT, user_id TEXT, password TEXT,"
       " notes TEXT, deleted INTEGER DEFAULT 0)");
  // A partial index serves only queries whose WHERE clause implies its condition, which is why the
  // seek and the traversal both repeat "deleted = 0".
  Exec(db, "CREATE INDEX keyword_tag ON www(keyword) WHERE deleted = 0");
  Exec(db, "BEGIN");
  sqlite3_stmt *insert = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO www(keyword, url, user_id, password, notes)"
                     " VALUES(?, 'https://www.example.com/login', 'user',"
                     " 'secret', '')",
                     -1, &insert, nullptr);
  auto start = Clock::now();
  for (long i = 0; i < n; ++i) {
    const std::string &k = w.keywords[static_cast<size_t>(i)];
    // SQLITE_STATIC makes SQLite use the string without copying it; the keywords in w outlive the
    // statement.
    sqlite3_bind_text(insert, 1, k.c_str(), static_cast<int>(k.size()),
                      SQLITE_STATIC);
    sqlite3_step(insert);
    // A statement that has been stepped must be reset before it can be bound again.
    sqlite3_reset(insert);
  }
  t.append = Ms(start);
  sqlite3_finalize(insert);

  sqlite3_stmt *seek = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT rowid, keyword FROM www WHERE keyword >= ? AND"
                     " deleted = 0 ORDER BY keyword LIMIT 1",
                     -1, &seek, nullptr);
  start = Clock::now();
  for (const std::string &text : w.seeks) {
    sqlite3_bind_text(seek, 1, text.c_str(), static_cast<int>(text.size()),
                      SQLITE_STATIC);
    if (sqlite3_step(seek) == SQLITE_ROW) {
      const char *k =
          reinterpret_cast<const char *>(sqlite3_column_text(seek, 1));
      // The row is the first keyword not below the text, which need not begin with it: "mnop"
      // could yield "mnoq...". Comparing the prefix gives found the same meaning as in the
      // engine's run. The column's text is valid only until the reset below.
      if (k && std::string(k).compare(0, text.size(), text) == 0) ++t.found;
    }
    sqlite3_reset(seek);
  }
  t.seek = Ms(start);
  sqlite3_finalize(seek);

  sqlite3_stmt *walk = nullptr;
  sqlite3_prepare_v2(db,
                     "SELECT rowid, keyword FROM www WHERE deleted = 0"
                     " ORDER BY keyword",
                     -1, &walk, nullptr);
  start = Clock::now();
  while (sqlite3_step(walk) == SQLITE_ROW) ++t.walked;
  t.traverse = Ms(start);
  sqlite3_finalize(walk);

  sqlite3_stmt *mark = nullptr;
  sqlite3_prepare_v2(db, "UPDATE www SET deleted = 1 WHERE rowid = ?", -1,
                     &mark, nullptr);
  start = Clock::now();
  for (long r : w.deletions) {
    // In a fresh table the rowids run 1, 2, 3 in order of insertion, so they equal the engine's
    // record numbers and the same keywords are deleted.
    sqlite3_bind_int64(mark, 1, r);
    sqlite3_step(mark);
    sqlite3_reset(mark);
  }
  t.remove = Ms(start);
  sqlite3_finalize(mark);

  start = Clock::now();
  Exec(db, "DELETE FROM www WHERE deleted = 1");
  Exec(db, "COMMIT");
  t.pack = Ms(start);
  sqlite3_stmt *count = nullptr;
  sqlite3_prepare_v2(db, "SELECT count(*) FROM www", -1, &count, nullptr);
  if (sqlite3_step(count) == SQLITE_ROW)
    t.left = sqlite3_column_int64(count, 0);
  sqlite3_finalize(count);
  sqlite3_close(db);
  return t;
}

// goal: what the ratio should be ("-": none).
void Line(const char *what, double engine, double sqlite, const char *goal,
          double per) {
  // per turns milliseconds into the unit of the row: 500 ms for 100,000 appends, times 0.01,
  // prints 5.000 us. The ratio uses the raw times, and below 1 the engine is the faster one; a
  // zero SQLite time prints 0.00.
  std::printf("  %-22s %12.3f %12.3f %8.2f   %s\n", what, engine * per,
              sqlite * per, sqlite > 0 ? engine / sqlite : 0.0, goal);
}

void Report(const Times &e, const Times &s, long n) {
  // The table engine's goals for the same kinds of work, from 100,000
  // records (engine_bench measures them through the d4* calls).
  const bool large = n >= 100000;
  Line("append (us/record)", e.append, s.append, large ? "<= 0.67" : "-",
       1000.0 / double(n));
  Line("seek (us/seek)", e.seek, s.seek, large ? "<= 0.67" : "-",
       1000.0 / kSeeks);
  Line("traversal (ms)", e.traverse, s.traverse, large ? "<= 0.5" : "-", 1.0);
  Line("delete 10% (ms)", e.remove, s.remove, "-", 1.0);
  Line("pack (ms)", e.pack, s.pack, "-", 1.0);
  std::printf(
      "  .cdx pages per append: %.2f read, %.2f written, %.2f "
      "nodes visited\n",
      e.appendIo.reads, e.appendIo.writes, e.appendIo.visits);
  std::printf(
      "  .cdx pages per seek:   %.2f read, %.2f written, %.2f "
      "nodes visited\n",
      e.seekIo.reads, e.seekIo.writes, e.seekIo.visits);
  std::printf("  .cdx pages per step:   %.3f read, %.3f nodes visited\n",
              e.traverseIo.reads, e.traverseIo.visits);
  std::printf(
      "  checks: seeks found %ld / %ld, walked %ld / %ld, left "
      "%ld / %ld\n",
      e.found, s.found, e.walked, s.walked, e.left, s.left);
  // A mismatch is only printed and leaves the exit code at 0. With the engine run left out its
  // counts are all zero, so the first report of each size shows this line too.
  if (e.found != s.found || e.walked != s.walked || e.left != s.left)
    std::printf("  MISMATCH between the engine and SQLite\n");
}

}  // namespace

int main(int argc, char **argv) {
  std::vector<long> sizes;
  for (int i = 1; i < argc; ++i) sizes.push_back(std::atol(argv[i]));
  if (sizes.empty()) sizes = {1000, 100000, 1000000};
  namespace fs = std::filesystem;
  std::printf("index benchmark: engine (.dbf + .cdx) against SQLite\n");
  std::printf("  %-22s %12s %12s %8s   %s\n", "", "engine", "sqlite", "ratio",
              "goal");
  std::vector<std::pair<long, double>> seekCost, moduleSeekCost;
  for (long n : sizes) {
    fs::path dir =
        fs::temp_directory_path() / ("qv-index-bench-" + std::to_string(n));
    // The folder name depends only on n, so files of an interrupted run may still be there, and
    // CREATE TABLE would fail on an old database.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Both stores take about 1.3 KB a record; ask for twice that.
    uint64_t need = uint64_t(n) * 2 * 1400 * 2 + (64u << 20);
    std::error_code ec;
    fs::space_info space = fs::space(dir, ec);
    // When the query fails, available holds the largest possible value and would pass the size
    // test, hence the check of ec. A million records need 5600 bytes each plus 64 MB, printed as
    // 5404 MB.
    if (ec || space.available < need) {
      std::printf("N = %ld: skipped, %llu MB free, %llu MB needed\n", n,
                  (unsigned long long)(space.available >> 20),
                  (unsigned long long)(need >> 20));
      fs::remove_all(dir);
      continue;
    }
    Work w = MakeWork(n);
    // QV_INDEX_BENCH_ONLY=module runs the index module alone (profiling).
    const char *only = std::getenv("QV_INDEX_BENCH_ONLY");
    bool moduleOnly = only && std::string(only) == "module";
    Times e = moduleOnly ? Times() : RunEngine(dir.string(), n, w);
    Times m = RunModule(dir.string(), n, w);
    Times s = RunSqlite(dir.string(), n, w);
    fs::remove_all(dir);
    std::printf("N = %ld                 engine = d4* calls on .dbf+.cdx\n", n);
    Report(e, s, n);
    std::printf("N = %ld                 engine = the index module alone\n", n);
    Report(m, s, n);
    seekCost.emplace_back(n, e.seek * 1000.0 / kSeeks);
    moduleSeekCost.emplace_back(n, m.seek * 1000.0 / kSeeks);
  }
  // Compares the first and last sizes that were run, in the order given; skipped sizes are not in
  // the lists. From 1000 to 1000000 records the log2 ratio is 2.00, the growth to expect if a
  // seek's cost follows the logarithm of N.
  if (seekCost.size() >= 2) {
    for (const auto *cost : {&seekCost, &moduleSeekCost}) {
      std::printf(
          "seek cost growth %ld -> %ld records (%s): %.2fx (log2 "
          "ratio %.2fx)  goal <= 3x\n",
          cost->front().first, cost->back().first,
          cost == &seekCost ? "d4seek" : "Tag_Seek",
          cost->back().second / cost->front().second,
          std::log2(double(cost->back().first)) /
              std::log2(double(cost->front().first)));
    }
  }
  return 0;
}
