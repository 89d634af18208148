// Power cuts: a workload of appends, edits (fields and memos), deletes,
// several changes under one flush, packs, memo compressions, index
// creations after unflushed changes and reopenings runs with d4flush after
// each operation while the file layer's changes are
// recorded. Then, after every recorded change, the files a cut at that
// moment may leave are built (FsModel: unflushed writes lost or kept in any
// order, the last write torn at a 512-byte boundary, unflushed folder
// changes lost) and opened, and each is checked:
//  - it opens;
//  - every record is, whole, its version at the last durability point or
//    the one the operation under way was making (so no change made before
//    the point is lost, no record is of zeros or blanks, no memo is another
//    record's), and none is missing unless that operation removes it;
//  - the tag lists exactly the live records in key order (ties in record
//    order), and a seek finds every live keyword.
// The open that checks a state may write (a journal put back, a memo
// compression finished, an index rebuilt): those writes are recorded too,
// and the states a cut in the middle of them leaves are checked the same
// way. Two more workloads: long runs of rewrites under one flush, and
// writers killed with rewrites in place whose journals then meet a pack or
// a memo compression by another handle, or a copy of the folder put back.
//
// QV_POWERCUT_OPS (operations, default 100), QV_POWERCUT_SEEDS (workloads,
// default 3), QV_POWERCUT_TRIES (random cuts per change, default 2),
// QV_POWERCUT_RECOVERY and QV_POWERCUT_INDEX_RECOVERY (the recoveries cut:
// one in this many of those that write the table's files, default 24, and
// of the others, default 128) set the size; scripts/powercut.sh runs a longer
// form.
#include "storage/engine.h"
#include "storage/engine_internal.h"
#include "storage/osfile.h"
#include "tests/core/powercut_model.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <utility>

namespace {
const FIELD4INFO kFields[] = {{"KEYWORD", 'C', 20, 0, 0},
                              {"USER_ID", 'C', 12, 0, 0},
                              {"NOTES", 'M', 10, 0, 0},
                              {nullptr, 0, 0, 0, 0}};
const TAG4INFO kTags[] = {{"KEYWORD_TAG", "KEYWORD", ".NOT. DELETED()", 0, 0},
                          {nullptr, nullptr, nullptr, 0, 0}};

struct Rec {
  std::string keyword, memo;
  bool deleted = false;
};
bool operator==(const Rec &a, const Rec &b) {
  return a.keyword == b.keyword && a.memo == b.memo && a.deleted == b.deleted;
}
using Model = std::map<std::string, Rec>;  // by USER_ID

int Setting(const char *name, int fallback) {
  const char *text = std::getenv(name);
  int value = text != nullptr ? std::atoi(text) : 0;
  return value > 0 ? value : fallback;
}

std::string Trim(const char *text) {
  std::string s = text != nullptr ? text : "";
  s.erase(s.find_last_not_of(' ') + 1);
  return s;
}

struct Recording {
  std::vector<FsChange> changes;
  std::vector<size_t> points;  // changes.size() when point k was reached
  std::vector<Model> models;   // the table at point k
};

// Makes the record with this USER_ID current (in record order).
bool GoTo(DATA4 *data, const std::string &id) {
  FIELD4 *field = d4field(data, "USER_ID");
  for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
    if (Trim(f4str(field)) == id) return true;
  }
  return false;
}

// Runs the workload on table (a fresh folder) and records it.
void RunWorkload(const std::string &table, unsigned seed, int operations,
                 Recording *out) {
  CODE4 code;
  ASSERT_EQ(code4init(&code), 0);
  FsRecorder recorder(&out->changes);
  std::mt19937 random(seed);
  Model model;
  auto point = [&]() {
    out->points.push_back(out->changes.size());
    out->models.push_back(model);
  };
  DATA4 *data = d4create(&code, table.c_str(), kFields, kTags);
  ASSERT_NE(data, nullptr);
  point();
  long serial = 0;
  auto live = [&]() {
    std::vector<std::string> ids;
    for (const auto &r : model) {
      if (!r.second.deleted) ids.push_back(r.first);
    }
    return ids;
  };
  auto memoFor = [&](const std::string &id) {
    size_t length = random() % 4 == 0 ? 0 : random() % 1500;
    return length == 0
               ? std::string()
               : id + ":" +
                     std::string(length,
                                 static_cast<char>('a' + random() % 26));
  };
  // Changes the current record's fields as the model says.
  auto assign = [&](const std::string &id, bool keyword, bool memo) {
    Rec &r = model[id];
    if (keyword) r.keyword = "k" + std::to_string(random() % 12);
    if (memo) r.memo = memoFor(id);
    f4assign(d4field(data, "KEYWORD"), r.keyword.c_str());
    f4assign(d4field(data, "USER_ID"), id.c_str());
    ASSERT_EQ(f4memoAssign(d4field(data, "NOTES"), r.memo.c_str()), 0);
  };
  for (int op = 0; op < operations; ++op) {
    std::vector<std::string> ids = live();
    unsigned pick = random() % 100;
    if (pick < 35 || ids.size() < 3) {
      std::string id = "u" + std::to_string(++serial);
      ASSERT_EQ(d4appendBlank(data), 0);
      assign(id, true, true);
    } else if (pick < 70) {
      // One record: its keyword, its memo or both.
      std::string id = ids[random() % ids.size()];
      ASSERT_TRUE(GoTo(data, id));
      unsigned what = random() % 3;
      assign(id, what != 1, what != 0);
    } else if (pick < 80) {
      std::string id = ids[random() % ids.size()];
      ASSERT_TRUE(GoTo(data, id));
      d4delete(data);
      model[id].deleted = true;
    } else if (pick < 87) {
      // Three changes and one append under one flush.
      for (int i = 0; i < 3; ++i) {
        std::string id = ids[random() % ids.size()];
        ASSERT_TRUE(GoTo(data, id));
        assign(id, true, random() % 2 == 0);
      }
      std::string id = "u" + std::to_string(++serial);
      ASSERT_EQ(d4appendBlank(data), 0);
      assign(id, true, true);
    } else if (pick < 91) {
      ASSERT_EQ(d4pack(data), 0);
      for (auto it = model.begin(); it != model.end();) {
        it = it->second.deleted ? model.erase(it) : std::next(it);
      }
    } else if (pick < 95) {
      ASSERT_EQ(d4memoCompress(data), 0);
    } else if (pick < 97) {
      // An edit and an append not yet flushed, then the index made afresh:
      // i4create is a durability point of its own.
      std::string id = ids[random() % ids.size()];
      ASSERT_TRUE(GoTo(data, id));
      assign(id, true, random() % 2 == 0);
      std::string added = "u" + std::to_string(++serial);
      ASSERT_EQ(d4appendBlank(data), 0);
      assign(added, true, true);
      ASSERT_EQ(i4create(data, kTags), 0);
    } else {
      ASSERT_EQ(d4close(data), 0);
      data = d4open(&code, table.c_str());
      ASSERT_NE(data, nullptr);
    }
    ASSERT_EQ(d4flush(data), 0);
    point();
  }
  ASSERT_EQ(d4close(data), 0);
  code4initUndo(&code);
}

// Checks the table a cut left; empty when it is sound, else what is wrong.
// after is the table the operation under way was making (null: none).
std::string CheckTable(CODE4 *code, const std::string &table,
                       const Model &before, const Model *after) {
  DATA4 *data = d4open(code, table.c_str());
  if (data == nullptr) return "the table does not open";
  std::string fault;
  std::set<std::string> seen;
  std::vector<std::pair<std::string, long>> liveKeys;
  FIELD4 *keyword = d4field(data, "KEYWORD");
  FIELD4 *id = d4field(data, "USER_ID");
  FIELD4 *notes = d4field(data, "NOTES");
  for (int rc = d4top(data); rc == 0 && fault.empty(); rc = d4skip(data, 1)) {
    Rec r;
    r.keyword = Trim(f4str(keyword));
    r.memo = f4memoStr(notes);
    r.deleted = d4deleted(data) != 0;
    std::string who = Trim(f4str(id));
    auto old = before.find(who);
    bool isOld = old != before.end() && old->second == r;
    bool isNew = false;
    if (after != nullptr) {
      auto made = after->find(who);
      isNew = made != after->end() && made->second == r;
    }
    if (!seen.insert(who).second) {
      fault = "record " + who + " is there twice";
    } else if (!isOld && !isNew) {
      fault = "record " + std::to_string(d4recNo(data)) + " (" + who +
              ") is neither a version at the last point nor the new one";
    }
    if (!r.deleted) liveKeys.push_back({f4str(keyword), d4recNo(data)});
  }
  for (const auto &r : before) {
    if (!fault.empty()) break;
    bool removed = after != nullptr && after->count(r.first) == 0;
    if (seen.count(r.first) == 0 && !removed) {
      fault = "record " + r.first + " from before the last point is lost";
    }
  }
  if (fault.empty()) {
    std::sort(liveKeys.begin(), liveKeys.end());
    TAG4 *tag = d4tag(data, "KEYWORD_TAG");
    if (tag == nullptr) {
      fault = "the tag is gone";
    } else {
      d4tagSelect(data, tag);
      std::vector<std::pair<std::string, long>> listed;
      for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
        listed.push_back({f4str(keyword), d4recNo(data)});
      }
      if (listed != liveKeys) fault = "the tag does not list the live records";
      for (const auto &k : liveKeys) {
        if (!fault.empty()) break;
        if (d4seek(data, k.first.c_str()) != 0 ||
            std::string(f4str(keyword)) != k.first) {
          fault = "a seek misses " + Trim(k.first.c_str());
        }
      }
    }
  }
  d4close(data);
  return fault;
}

struct Tally {
  size_t cuts = 0, states = 0, distinct = 0, recoveries = 0;
  size_t tableRecoveries = 0, indexRecoveries = 0;
};

// The kinds of cut tried after a change (a torn one only after a write).
std::vector<CutKind> KindsAfter(const FsModel &fs, int tries) {
  std::vector<CutKind> kinds = {CUT_LOSE_ALL, CUT_KEEP_ALL};
  for (int t = 0; t < tries; ++t) kinds.push_back(CUT_RANDOM);
  if (fs.LastWasWrite()) kinds.push_back(CUT_TORN);
  return kinds;
}

size_t StateHash(const std::map<std::string, std::string> &files) {
  std::string all;
  for (const auto &f : files) all += f.first + '\n' + f.second + '\n';
  return std::hash<std::string>()(all);
}

// Builds and checks the states of every cut of one recording.
void CheckCuts(const Recording &rec, unsigned seed, int tries,
               const std::string &folder, Tally *tally) {
  const int tableEvery = Setting("QV_POWERCUT_RECOVERY", 24);
  const int indexEvery = Setting("QV_POWERCUT_INDEX_RECOVERY", 128);
  CODE4 code;
  ASSERT_EQ(code4init(&code), 0);
  code.errOpen = 0;
  const std::string table = folder + "T";
  std::mt19937 random(seed * 7919u + 1);
  std::set<size_t> checked;
  FsModel fs;
  size_t point = 0;  // points reached so far
  for (size_t n = 1; n <= rec.changes.size(); ++n) {
    fs.Apply(rec.changes[n - 1]);
    while (point < rec.points.size() && rec.points[point] <= n) ++point;
    ++tally->cuts;
    for (CutKind kind : KindsAfter(fs, tries)) {
      std::map<std::string, std::string> files = fs.Cut(kind, &random);
      ++tally->states;
      if (!checked.insert(StateHash(files)).second) continue;
      ++tally->distinct;
      ASSERT_TRUE(Fs_WriteFolder(folder, files));
      if (point == 0) {
        // Before the table was first made durable: it need only not
        // crash the engine.
        DATA4 *data = d4open(&code, table.c_str());
        if (data != nullptr) d4close(data);
        continue;
      }
      const Model &before = rec.models[point - 1];
      const Model *after =
          point < rec.models.size() ? &rec.models[point] : nullptr;
      // The open that checks the state may put things right (a journal
      // put back, a memo compression finished, an index rebuilt): what it
      // writes is recorded, and a cut in the middle of it must leave a
      // table as sound as the state it started from.
      std::vector<FsChange> recovery;
      std::string fault;
      {
        FsRecorder recorder(&recovery);
        fault = CheckTable(&code, table, before, after);
      }
      ASSERT_EQ(fault, "") << "seed " << seed << ", after change " << n << " ("
                           << rec.changes[n - 1].operation << " "
                           << rec.changes[n - 1].name << "), cut kind " << kind
                           << ", durability point " << point - 1;
      // The recoveries that write the table's own files (a journal put
      // back, a memo compression finished) are cut one in tableEvery; the
      // others (most states: an index rebuilt, leftovers removed, all
      // alike) one in indexEvery.
      bool tableFiles = false;
      for (const FsChange &c : recovery) {
        if ((c.operation == "write" &&
             c.name.find(".CDX") == std::string::npos) ||
            c.operation == "replace") {
          tableFiles = true;
        }
      }
      if (recovery.empty()) continue;
      if (tableFiles ? ++tally->tableRecoveries % tableEvery != 0
                     : ++tally->indexRecoveries % indexEvery != 0) {
        continue;
      }
      FsModel again;
      again.Seed(files);
      for (size_t m = 0; m < recovery.size(); ++m) {
        again.Apply(recovery[m]);
        // Within a run of writes, only after its last one (the cuts there
        // keep or lose any of the run's writes, and tear the last).
        if (m + 1 < recovery.size() && recovery[m].operation == "write" &&
            recovery[m + 1].operation == "write") {
          continue;
        }
        for (CutKind cut : KindsAfter(again, 1)) {
          std::map<std::string, std::string> left = again.Cut(cut, &random);
          if (!checked.insert(StateHash(left)).second) continue;
          ++tally->recoveries;
          ASSERT_TRUE(Fs_WriteFolder(folder, left));
          fault = CheckTable(&code, table, before, after);
          ASSERT_EQ(fault, "")
              << "seed " << seed << ", after change " << n << ", cut kind "
              << kind << ", durability point " << point - 1
              << "; the open's recovery cut after its change " << m + 1 << " ("
              << recovery[m].operation << " " << recovery[m].name
              << "), cut kind " << cut;
        }
      }
    }
  }
  code4initUndo(&code);
}
}  // namespace

TEST(PowerCut, NoCutLosesADurableChangeOrLeavesATableThatLies) {
  const int operations = Setting("QV_POWERCUT_OPS", 100);
  const int seeds = Setting("QV_POWERCUT_SEEDS", 3);
  const int tries = Setting("QV_POWERCUT_TRIES", 2);
  auto start = std::chrono::steady_clock::now();
  Tally tally;
  for (int s = 1; s <= seeds; ++s) {
    TempDir work, states;
    Recording rec;
    RunWorkload(work.file("T"), static_cast<unsigned>(s), operations, &rec);
    if (HasFatalFailure()) return;
    ASSERT_EQ(rec.models.size(), static_cast<size_t>(operations) + 1);
    CheckCuts(rec, static_cast<unsigned>(s), tries, states.path(), &tally);
    if (HasFatalFailure()) return;
  }
  double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start)
          .count();
  std::printf(
      "power cuts: %d workloads of %d operations, %zu cut points, %zu "
      "states, %zu distinct checked, %zu cuts of their recoveries, %.1f s\n",
      seeds, operations, tally.cuts, tally.states, tally.distinct,
      tally.recoveries, seconds);
}

namespace {
// A workload of long runs of rewrites under one flush (the held rewrites
// written in batches: the journal entries of a batch in one write and one
// flush, then the records in place), with appends, packs, memo compressions
// and reopenings between them.
void RunRewriteRunsWorkload(const std::string &table, unsigned seed,
                            int operations, Recording *out) {
  CODE4 code;
  ASSERT_EQ(code4init(&code), 0);
  FsRecorder recorder(&out->changes);
  std::mt19937 random(seed);
  Model model;
  auto point = [&]() {
    out->points.push_back(out->changes.size());
    out->models.push_back(model);
  };
  DATA4 *data = d4create(&code, table.c_str(), kFields, kTags);
  ASSERT_NE(data, nullptr);
  point();
  long serial = 0;
  auto write = [&](const std::string &id, bool memo) {
    Rec &r = model[id];
    r.keyword = "k" + std::to_string(random() % 30);
    if (memo) {
      r.memo = random() % 3 == 0 ? std::string()
                                 : id + ":" + std::string(random() % 900, 'm');
    }
    f4assign(d4field(data, "KEYWORD"), r.keyword.c_str());
    f4assign(d4field(data, "USER_ID"), id.c_str());
    ASSERT_EQ(f4memoAssign(d4field(data, "NOTES"), r.memo.c_str()), 0);
  };
  auto append = [&]() {
    std::string id = "u" + std::to_string(++serial);
    ASSERT_EQ(d4appendBlank(data), 0);
    write(id, true);
  };
  for (int i = 0; i < 30; ++i) append();
  ASSERT_EQ(d4flush(data), 0);
  point();
  for (int op = 0; op < operations; ++op) {
    unsigned pick = random() % 100;
    if (pick < 70) {
      // A run over the records in record order: most rewritten (some of
      // them with their memo), some deleted, a few appended at its end.
      FIELD4 *idField = d4field(data, "USER_ID");
      for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
        std::string id = Trim(f4str(idField));
        if (d4deleted(data) || random() % 4 == 0) continue;
        if (random() % 10 == 0) {
          d4delete(data);
          model[id].deleted = true;
        } else {
          write(id, random() % 3 == 0);
        }
      }
      for (unsigned n = random() % 3; n > 0; --n) append();
    } else if (pick < 80) {
      ASSERT_EQ(d4pack(data), 0);
      for (auto it = model.begin(); it != model.end();) {
        it = it->second.deleted ? model.erase(it) : std::next(it);
      }
      while (model.size() < 20) append();
    } else if (pick < 88) {
      ASSERT_EQ(d4memoCompress(data), 0);
    } else {
      ASSERT_EQ(d4close(data), 0);
      data = d4open(&code, table.c_str());
      ASSERT_NE(data, nullptr);
    }
    ASSERT_EQ(d4flush(data), 0);
    point();
  }
  ASSERT_EQ(d4close(data), 0);
  code4initUndo(&code);
}
}  // namespace

TEST(PowerCut, RunsOfRewritesUnderOneFlushAreWholeAfterEveryCut) {
  const int operations = Setting("QV_POWERCUT_OPS", 100) / 4;
  const int seeds = Setting("QV_POWERCUT_SEEDS", 3);
  const int tries = Setting("QV_POWERCUT_TRIES", 2);
  Tally tally;
  for (int s = 1; s <= seeds; ++s) {
    TempDir work, states;
    Recording rec;
    RunRewriteRunsWorkload(work.file("T"), static_cast<unsigned>(s), operations,
                           &rec);
    if (HasFatalFailure()) return;
    ASSERT_EQ(rec.models.size(), static_cast<size_t>(operations) + 2);
    CheckCuts(rec, static_cast<unsigned>(s), tries, states.path(), &tally);
    if (HasFatalFailure()) return;
  }
  std::printf(
      "power cuts, runs of rewrites: %zu cut points, %zu distinct "
      "states checked, %zu cuts of their recoveries\n",
      tally.cuts, tally.distinct, tally.recoveries);
}

namespace {
// A workload of writers killed with rewrites in place (their journals
// left beside the table) that then meet, before any open could put them
// back, a pack or a memo compression by a handle that opened while the
// writer lived (without the index, which the writer held), or a copy of the
// folder taken at an earlier durability point and put back over the table.
// Between them, runs of rewrites, deletes and appends made durable.
void RunKilledWriterWorkload(const std::string &table, unsigned seed,
                             int operations, Recording *out) {
  CODE4 code;
  ASSERT_EQ(code4init(&code), 0);
  FsRecorder recorder(&out->changes);
  std::mt19937 random(seed);
  Model model;
  auto point = [&]() {
    out->points.push_back(out->changes.size());
    out->models.push_back(model);
  };
  const std::string folder = table.substr(0, table.size() - 1);
  DATA4 *data = d4create(&code, table.c_str(), kFields, kTags);
  ASSERT_NE(data, nullptr);
  point();
  long serial = 0;
  auto write = [&](DATA4 *to, const std::string &id, Model *into) {
    Rec &r = (*into)[id];
    r.keyword = "k" + std::to_string(random() % 30);
    r.memo = random() % 3 == 0 ? std::string()
                               : id + ":" + std::string(random() % 700, 'w');
    f4assign(d4field(to, "KEYWORD"), r.keyword.c_str());
    f4assign(d4field(to, "USER_ID"), id.c_str());
    ASSERT_EQ(f4memoAssign(d4field(to, "NOTES"), r.memo.c_str()), 0);
  };
  auto append = [&](DATA4 *to, Model *into) {
    ASSERT_EQ(d4appendBlank(to), 0);
    write(to, "u" + std::to_string(++serial), into);
  };
  for (int i = 0; i < 20; ++i) append(data, &model);
  ASSERT_EQ(d4flush(data), 0);
  point();
  // Copies of the folder at durability points, with the table they hold.
  std::vector<std::pair<std::map<std::string, std::string>, Model>> copies;
  copies.push_back({Fs_ReadFolder(folder), model});
  for (int op = 0; op < operations; ++op) {
    const unsigned pick = random() % 100;
    if (pick < 40) {
      // Durable work: rewrites, a delete, an append.
      FIELD4 *idField = d4field(data, "USER_ID");
      for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
        std::string id = Trim(f4str(idField));
        if (d4deleted(data) || random() % 3 != 0) continue;
        if (random() % 8 == 0) {
          d4delete(data);
          model[id].deleted = true;
        } else {
          write(data, id, &model);
        }
      }
      append(data, &model);
      ASSERT_EQ(d4flush(data), 0);
      point();
      if (random() % 2 == 0) copies.push_back({Fs_ReadFolder(folder), model});
      continue;
    }
    if (pick >= 90) {
      ASSERT_EQ(d4close(data), 0);
      data = d4open(&code, table.c_str());
      ASSERT_NE(data, nullptr);
      ASSERT_EQ(d4flush(data), 0);
      point();
      continue;
    }
    // The other handle opens while the writer lives.
    code.autoOpen = 0;
    DATA4 *other = pick < 80 ? d4open(&code, table.c_str()) : nullptr;
    code.autoOpen = 1;
    if (pick < 80) {
      ASSERT_NE(other, nullptr);
    }
    // The writer rewrites some records in place (and appends one), never
    // to make them durable: its changes go into a model of their own.
    Model lost = model;
    FIELD4 *idField = d4field(data, "USER_ID");
    for (int rc = d4top(data); rc == 0; rc = d4skip(data, 1)) {
      std::string id = Trim(f4str(idField));
      if (d4deleted(data) || random() % 3 != 0) continue;
      if (random() % 6 == 0) {
        d4delete(data);
        lost[id].deleted = true;
      } else {
        write(data, id, &lost);
      }
    }
    append(data, &lost);
    ASSERT_EQ(d4top(data), 0);
    Table_Abandon(data);  // killed
    data = nullptr;
    if (pick < 60) {
      ASSERT_EQ(d4pack(other), 0);
      for (auto it = model.begin(); it != model.end();) {
        it = it->second.deleted ? model.erase(it) : std::next(it);
      }
    } else if (pick < 80) {
      ASSERT_EQ(d4memoCompress(other), 0);
    } else {
      // A copy taken earlier put back over the table, beside the killed
      // writer's journal.
      const auto &copy = copies[random() % copies.size()];
      ASSERT_TRUE(Os_Exists(folder + "T.JR$"));
      FsChange restore;
      restore.operation = "restore";
      restore.files = copy.first;
      for (const auto &f : copy.first) {
        ASSERT_TRUE(WriteFileBytes(folder + f.first, f.second));
      }
      out->changes.push_back(restore);
      model = copy.second;
    }
    if (other != nullptr) {
      ASSERT_EQ(d4close(other), 0);
    }
    point();
    data = d4open(&code, table.c_str());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(d4flush(data), 0);
    point();
  }
  ASSERT_EQ(d4close(data), 0);
  code4initUndo(&code);
}
}  // namespace

TEST(PowerCut, AKilledWritersJournalMeetsAPackACompressionOrACopy) {
  const int operations = Setting("QV_POWERCUT_OPS", 100) / 6;
  const int seeds = Setting("QV_POWERCUT_SEEDS", 3);
  const int tries = Setting("QV_POWERCUT_TRIES", 2);
  Tally tally;
  for (int s = 1; s <= seeds; ++s) {
    TempDir work, states;
    Recording rec;
    RunKilledWriterWorkload(work.file("T"), static_cast<unsigned>(s),
                            operations, &rec);
    if (HasFatalFailure()) return;
    CheckCuts(rec, static_cast<unsigned>(s), tries, states.path(), &tally);
    if (HasFatalFailure()) return;
  }
  std::printf(
      "power cuts, killed writers' journals: %zu cut points, %zu distinct "
      "states checked, %zu cuts of their recoveries\n",
      tally.cuts, tally.distinct, tally.recoveries);
}
