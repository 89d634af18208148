// Kill test: a writer process runs a random mix of operations on a
// section-like table (KEYWORD with its filtered KEYWORD_TAG index, a memo):
// append with keyword and memo, edit, delete, pack, memo compress. Before
// each operation it logs what it is about to do, after it the operation's
// end (each line flushed to the disk). The driver kills it with SIGKILL at
// random moments; after each kill it opens the table and checks that every
// operation that ended is in it (the one under way may or may not be), that
// the index agrees with the table (order, filter, seek) and that every memo
// reads back.
//
// QV_KILL_COUNT sets the number of kills (default 40; scripts/kill.sh runs
// 500).
#include "storage/engine.h"
#include "storage/engine_internal.h"
#include "tests/core/test_support.h"
#include "tests/host/kill_process.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {
const FIELD4INFO kFields[] = {{"KEYWORD", 'C', 50, 0, 0},
                              {"USER_ID", 'C', 12, 0, 0},
                              {"NOTES", 'M', 10, 0, 0},
                              {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"KEYWORD_TAG", "KEYWORD", ".NOT. DELETED()", 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};

std::string Memo(int length, char fill) {
  return std::string(static_cast<size_t>(length), fill);
}

std::string Trim(const char *text) {
  std::string s = text;
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

// One operation as the writer logs it:
//   A id keyword memoLength memoChar   append
//   E id keyword memoLength memoChar   edit
//   X id                               delete
//   P                                  pack
//   C                                  memo compress
struct Op {
  char kind = 0;
  std::string id, keyword;
  int memoLength = 0;
  char memoChar = '-';
};

std::string Format(const Op &op) {
  std::ostringstream s;
  s << op.kind;
  if (op.kind == 'A' || op.kind == 'E') {
    s << ' ' << op.id << ' ' << op.keyword << ' ' << op.memoLength << ' '
      << op.memoChar;
  } else if (op.kind == 'X') {
    s << ' ' << op.id;
  }
  return s.str();
}

bool Parse(const std::string &line, Op *op) {
  std::istringstream s(line);
  if (!(s >> op->kind)) return false;
  if (op->kind == 'A' || op->kind == 'E') {
    return static_cast<bool>(s >> op->id >> op->keyword >> op->memoLength >>
                             op->memoChar);
  }
  if (op->kind == 'X') return static_cast<bool>(s >> op->id);
  return op->kind == 'P' || op->kind == 'C';
}

// The writer: runs operations until it is killed.
// Its records are named prefix-1, prefix-2, ...
}  // namespace

void KillTest_Writer(const std::string &table, const std::string &log,
                     unsigned seed, const std::string &prefix) {
  CODE4 code;
  code4init(&code);
  DATA4 *data = d4open(&code, table.c_str());
  if (data == nullptr) data = d4create(&code, table.c_str(), kFields, kTags);
  if (data == nullptr) std::_Exit(4);
  const intptr_t out = KillLog_Open(log);
  FIELD4 *keyword = d4field(data, "KEYWORD");
  FIELD4 *id = d4field(data, "USER_ID");
  FIELD4 *notes = d4field(data, "NOTES");
  TAG4 *tag = d4tag(data, "KEYWORD_TAG");
  std::mt19937 random(seed);
  long serial = 0;
  for (;;) {
    // The live records, by record number.
    std::vector<long> live;
    d4tagSelect(data, nullptr);
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
      if (!d4deleted(data)) live.push_back(d4recNo(data));
    }
    int pick = static_cast<int>(random() % 100);
    Op op;
    op.keyword = "k" + std::to_string(random() % 40);
    op.memoLength = static_cast<int>(random() % 3 == 0 ? 0 : random() % 2500);
    op.memoChar = static_cast<char>('a' + random() % 26);
    if (live.size() > 120 && pick < 40) pick = 50 + pick % 10;
    if (pick < 40 || live.empty()) {
      op.kind = 'A';
      op.id = prefix + "-" + std::to_string(++serial);
      KillLog_Line(out, "B " + Format(op));
      d4appendBlank(data);
      f4assign(keyword, op.keyword.c_str());
      f4assign(id, op.id.c_str());
      f4memoAssign(notes, Memo(op.memoLength, op.memoChar).c_str());
      if (d4flush(data) != 0) std::_Exit(6);
    } else if (pick < 85) {
      long recNo = live[random() % live.size()];
      // Half of the edits find their record through the index.
      d4go(data, recNo);
      std::string target = Trim(f4str(id));
      if (pick % 2 == 0) {
        d4tagSelect(data, tag);
        std::string key = Trim(f4str(keyword));
        for (int rc = d4seek(data, key.c_str()); rc == 0;
             rc = d4skip(data, 1)) {
          if (Trim(f4str(id)) == target) break;
        }
        d4tagSelect(data, nullptr);
        if (Trim(f4str(id)) != target) std::_Exit(7);
      }
      op.id = target;
      op.kind = pick < 70 ? 'E' : 'X';
      KillLog_Line(out, "B " + Format(op));
      if (op.kind == 'E') {
        f4assign(keyword, op.keyword.c_str());
        f4memoAssign(notes, Memo(op.memoLength, op.memoChar).c_str());
      } else {
        d4delete(data);
      }
      if (d4flush(data) != 0) std::_Exit(8);
    } else if (pick < 93) {
      op.kind = 'P';
      KillLog_Line(out, "B P");
      if (d4pack(data) != 0) std::_Exit(9);
    } else {
      op.kind = 'C';
      KillLog_Line(out, "B C");
      if (d4memoCompress(data) != 0) std::_Exit(10);
    }
    KillLog_Line(out, "D");
  }
}

namespace {
struct Record {
  std::string keyword, memo;
  bool deleted = false;
};
bool operator==(const Record &a, const Record &b) {
  return a.keyword == b.keyword && a.memo == b.memo && a.deleted == b.deleted;
}
using Model = std::map<std::string, Record>;  // by USER_ID

void Apply(const Op &op, Model *model) {
  switch (op.kind) {
    case 'A':
    case 'E': {
      Record &r = (*model)[op.id];
      r.keyword = op.keyword;
      r.memo = Memo(op.memoLength, op.memoChar);
      break;
    }
    case 'X':
      (*model)[op.id].deleted = true;
      break;
    case 'P':
      for (auto it = model->begin(); it != model->end();) {
        it = it->second.deleted ? model->erase(it) : std::next(it);
      }
      break;
    default:
      break;
  }
}

struct TableState {
  Model records;
  std::vector<std::string> order;  // record order of ids
  bool ok = false;
};

// Reads the table with the engine and checks its index; failures are
// reported through gtest.
TableState Inspect(CODE4 *code, const std::string &table, int round) {
  TableState state;
  DATA4 *data = d4open(code, table.c_str());
  if (data == nullptr) {
    ADD_FAILURE() << "round " << round << ": the table does not open";
    return state;
  }
  FIELD4 *keyword = d4field(data, "KEYWORD");
  FIELD4 *id = d4field(data, "USER_ID");
  FIELD4 *notes = d4field(data, "NOTES");
  std::vector<std::pair<std::string, long>> expectedOrder;
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    Record r;
    r.keyword = Trim(f4str(keyword));
    r.memo = f4memoStr(notes);
    EXPECT_EQ(f4memoLen(notes), r.memo.size());
    r.deleted = d4deleted(data) != 0;
    std::string key = Trim(f4str(id));
    EXPECT_EQ(state.records.count(key), 0u) << "round " << round << ": " << key;
    state.records[key] = r;
    state.order.push_back(key);
    if (!r.deleted) {
      std::string padded = f4str(keyword);
      expectedOrder.push_back({padded, d4recNo(data)});
    }
  }
  std::sort(expectedOrder.begin(), expectedOrder.end());
  TAG4 *tag = d4tag(data, "KEYWORD_TAG");
  EXPECT_NE(tag, nullptr);
  d4tagSelect(data, tag);
  std::vector<std::pair<std::string, long>> tagOrder;
  for (int rc = d4top(data); rc == 0 && tagOrder.size() <= expectedOrder.size();
       rc = d4skip(data, 1)) {
    tagOrder.push_back({f4str(keyword), d4recNo(data)});
  }
  EXPECT_EQ(tagOrder, expectedOrder) << "round " << round << ": index order";
  for (size_t i = 0; i < expectedOrder.size(); i += 7) {
    std::string key = Trim(expectedOrder[i].first.c_str());
    EXPECT_EQ(d4seek(data, key.c_str()), 0) << "round " << round;
    EXPECT_EQ(Trim(f4str(keyword)), key) << "round " << round;
  }
  d4close(data);
  state.ok = true;
  return state;
}

std::vector<std::string> ReadLines(const std::string &path, size_t *complete) {
  std::string text = ReadFileBytes(path);
  size_t end = text.rfind('\n');
  *complete = end == std::string::npos ? 0 : end + 1;
  std::vector<std::string> lines;
  std::istringstream in(text.substr(0, *complete));
  std::string line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

// Whether the table may result from the finished operations (model) and
// the one under way (pending, when there is one): the records that
// operation does not touch are as the model has them; the one it touches
// has, field by field, its old or its new value (a kill can stop a record
// write half way); a pack either happened or not.
std::string Check(const Model &table, const Model &model, const Op *pending) {
  Model expected = model;
  if (pending != nullptr && pending->kind == 'P') {
    Model packed = model;
    Apply(*pending, &packed);
    if (table == packed) return "";
  }
  std::string touched;
  if (pending != nullptr &&
      (pending->kind == 'A' || pending->kind == 'E' || pending->kind == 'X')) {
    touched = pending->id;
  }
  for (const auto &entry : table) {
    if (entry.first == touched) continue;
    auto it = expected.find(entry.first);
    if (it == expected.end()) return "unexpected record " + entry.first;
    if (!(it->second == entry.second)) return "changed record " + entry.first;
  }
  for (const auto &entry : expected) {
    if (entry.first != touched && table.count(entry.first) == 0) {
      return "lost record " + entry.first;
    }
  }
  if (touched.empty()) return "";
  auto now = table.find(touched);
  auto old = expected.find(touched);
  Model applied = expected;
  Apply(*pending, &applied);
  const Record &fresh = applied[touched];
  if (old == expected.end()) {  // an append: there completely or not at all
    if (now == table.end() || now->second == fresh) return "";
    return "half appended " + touched;
  }
  if (now == table.end()) return "lost record " + touched;
  const Record &r = now->second;
  bool keyword = r.keyword == old->second.keyword || r.keyword == fresh.keyword;
  bool memo = r.memo == old->second.memo || r.memo == fresh.memo;
  bool deleted = r.deleted == old->second.deleted || r.deleted == fresh.deleted;
  if (keyword && memo && deleted) return "";
  return "record " + touched + " neither old nor new";
}
}  // namespace

TEST(KillTest, KilledWriterLeavesEveryFinishedOperation) {
  int kills = 40;
  if (const char *env = std::getenv("QV_KILL_COUNT")) kills = std::atoi(env);
  TempDir dir;
  std::string table = dir.file("www");
  std::string log = dir.file("ops.log");
  ASSERT_TRUE(WriteFileBytes(log, ""));
  std::mt19937 random(12345);
  Model model;
  size_t consumed = 0;  // log lines already applied to the model
  long repairsBefore = Table_IndexRepairCount();
  int inFlightSeen = 0, inFlightApplied = 0, operations = 0;
  CODE4 code;
  ASSERT_EQ(code4init(&code), 0);
  for (int round = 0; round < kills; ++round) {
    unsigned seed = static_cast<unsigned>(random());
    ASSERT_TRUE(KillWriter_Start(table, log, seed, std::to_string(round)));
    // Each operation ends with d4flush, which waits for the disk: the
    // writer gets long enough to finish a few before most kills.
    ASSERT_EQ(KillWriter_KillAfter(static_cast<int>(5 + random() % 150)), "");

    // The finished operations, and the one under way.
    size_t complete = 0;
    std::vector<std::string> lines = ReadLines(log, &complete);
    ASSERT_TRUE(WriteFileBytes(log, ReadFileBytes(log).substr(0, complete)));
    Op pending;
    bool havePending = false;
    for (size_t i = consumed; i < lines.size(); ++i) {
      if (lines[i] == "D") {
        ASSERT_TRUE(havePending);
        Apply(pending, &model);
        ++operations;
        havePending = false;
      } else {
        ASSERT_EQ(lines[i].substr(0, 2), "B ");
        ASSERT_TRUE(Parse(lines[i].substr(2), &pending)) << lines[i];
        havePending = true;
      }
    }
    consumed = lines.size();
    TableState state = Inspect(&code, table, round);
    ASSERT_TRUE(state.ok);
    std::string problem =
        Check(state.records, model, havePending ? &pending : nullptr);
    ASSERT_EQ(problem, "") << "round " << round << ", " << state.records.size()
                           << " records"
                           << (havePending ? ", under way: " + Format(pending)
                                           : "");
    if (havePending) {
      ++inFlightSeen;
      if (!(state.records == model)) ++inFlightApplied;
    }
    // The next writer goes on from the table as it is.
    model = state.records;
  }
  code4initUndo(&code);
  std::printf(
      "kill test: %d kills, %d finished operations, %d under way at a kill "
      "(%d of them had taken effect), %ld index repairs, %zu records left\n",
      kills, operations, inFlightSeen, inFlightApplied,
      Table_IndexRepairCount() - repairsBefore, model.size());
  EXPECT_GT(operations, kills);
}
