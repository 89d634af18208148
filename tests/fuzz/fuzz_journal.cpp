// Fuzzes the rollback journal's recovery: the input is a table and a
// recipe for the journal found beside it (two little-endian bytes give the
// .dbf's length; the rest is the recipe). The recipe builds the journal
// the way a writer does, CRCs included, so that the recovery's checks are
// reached and not only its first CRC: a head for this table or another
// (other header bytes, another count or memo size) or none, entries whose
// record numbers, lengths, old images and changed bytes come from the
// input (a record's own bytes, or others), a byte of it damaged, a torn
// tail. The table is then opened, read and changed.
//
// What must hold whatever the input: an open that succeeds leaves no
// journal behind (put back, kept aside or removed) and has not grown the
// table; the table reads to its end; a second open finds nothing to do.
#include "storage/engine.h"
#include "storage/engine_internal.h"
#include "tests/fuzz/fuzz_files.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The recipe's bytes, read one after another (zeros once they run out).
struct Recipe {
  const uint8_t *at;
  size_t left;
  unsigned Byte() {
    if (left == 0) return 0;
    --left;
    return *at++;
  }
  unsigned Word() { return Byte() | Byte() << 8; }
};

uint32_t Le16(const std::string &b, size_t at) {
  return b.size() >= at + 2 ? static_cast<uint8_t>(b[at]) |
                                  static_cast<uint8_t>(b[at + 1]) << 8
                            : 0;
}
uint32_t Le32(const std::string &b, size_t at) {
  return b.size() >= at + 4 ? Le16(b, at) | Le16(b, at + 2) << 16 : 0;
}

std::string BuildJournal(const std::string &dbf, Recipe *r) {
  const uint32_t headerLength = Le16(dbf, 8);
  const uint32_t recordLength = Le16(dbf, 10);
  const uint32_t count = Le32(dbf, 4);
  std::vector<unsigned char> journal;
  const unsigned mode = r->Byte();
  if ((mode & 3) != 0) {
    std::vector<unsigned char> header(
        dbf.begin(),
        dbf.begin() + (headerLength <= dbf.size() ? headerLength : dbf.size()));
    // Another table's head: a byte of the header, the count or the memo
    // size not this table's.
    if ((mode & 4) != 0 && !header.empty())
      header[r->Word() % header.size()] ^=
          static_cast<unsigned char>(r->Byte() | 1);
    uint32_t headCount = count;
    if ((mode & 8) != 0) headCount += r->Byte() - 128u;
    uint64_t memoSize = (mode & 16) != 0 ? r->Word() * 64u : 0;
    journal = Journal_HeadBytes(header, headCount, memoSize);
  } else {
    for (unsigned n = r->Byte() % 32; n > 0; --n)
      journal.push_back(static_cast<unsigned char>(r->Byte()));
  }
  for (unsigned n = r->Byte() % 12; n > 0 && r->left > 0; --n) {
    const unsigned flags = r->Byte();
    uint32_t recNo =
        static_cast<uint32_t>(r->Byte() % (static_cast<uint64_t>(count) + 3));
    size_t length = recordLength;
    if ((flags & 1) != 0) length = r->Word() % 600;
    std::vector<unsigned char> old(length, ' ');
    const uint64_t offset =
        headerLength +
        static_cast<uint64_t>(recNo == 0 ? 0 : recNo - 1) * recordLength;
    for (size_t i = 0; i < length; ++i) {
      if (offset + i < dbf.size())
        old[i] = static_cast<unsigned char>(dbf[offset + i]);
    }
    // A few of its bytes changed: the other version.
    std::vector<unsigned char> changed = old;
    for (unsigned k = r->Byte() % 4; k > 0 && !changed.empty(); --k)
      changed[r->Word() % changed.size()] =
          static_cast<unsigned char>(r->Byte());
    size_t from = length > 0 ? r->Word() % length : 0;
    size_t upTo = length - from;
    size_t m = upTo > 0 ? r->Word() % (upTo + 1) : 0;
    const bool first = (flags & 2) == 0;
    Journal_AppendEntry(&journal, recNo, first ? old.data() : nullptr, length,
                        changed.data() + from, from, m);
    if ((flags & 4) != 0 && !journal.empty())
      journal[r->Word() % journal.size()] ^= 0x20;
  }
  const unsigned cut = r->Byte() % 16;
  if (cut < 6 && cut <= journal.size()) journal.resize(journal.size() - cut);
  return std::string(journal.begin(), journal.end());
}

unsigned long ReadAll(DATA4 *table) {
  unsigned long sum = 0;
  const long records = d4recCount(table);
  long visited = 0;
  for (int rc = d4top(table); rc == 0; rc = d4skip(table, 1)) {
    if (++visited > records) std::abort();
    sum += static_cast<unsigned long>(d4deleted(table));
    for (int j = 1; j <= d4numFields(table); ++j) {
      FIELD4 *f = d4fieldJ(table, j);
      sum += std::strlen(f4str(f)) + f4memoLen(f);
    }
  }
  return sum;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (size < 2) return 0;
  const size_t dbfLength = data[0] | size_t(data[1]) << 8;
  if (dbfLength > size - 2) return 0;
  const std::string dbf(reinterpret_cast<const char *>(data) + 2, dbfLength);
  Recipe recipe{data + 2 + dbfLength, size - 2 - dbfLength};
  const std::string journal = BuildJournal(dbf, &recipe);
  Fuzz_Clear();
  if (!Fuzz_Put("T.DBF", dbf.data(), dbf.size()) ||
      !Fuzz_Put("T.JR$", journal.data(), journal.size()))
    return 0;
  CODE4 code{};
  if (code4init(&code) != 0) return 0;
  code.errOpen = 0;
  DATA4 *table = d4open(&code, Fuzz_Path("T").c_str());
  if (table != nullptr) {
    if (Os_Exists(Fuzz_Path("T.JR$"))) std::abort();
    if (Fuzz_Get("T.DBF").size() > dbf.size()) std::abort();
    const bool kept = d4journalKept(table)[0] != '\0';
    if (kept != Os_Exists(Fuzz_Path("T.JR$.kept"))) std::abort();
    volatile unsigned long sum = ReadAll(table);
    // A change, made durable, with a journal of its own.
    if (d4go(table, 1) == 0) {
      for (int j = 1; j <= d4numFields(table); ++j) {
        FIELD4 *f = d4fieldJ(table, j);
        if (f4type(f) == 'C') f4assign(f, "fuzz");
      }
      d4skip(table, 1);
      d4flush(table);
    }
    sum = sum + ReadAll(table);
    (void)sum;
    d4close(table);
    DATA4 *again = d4open(&code, Fuzz_Path("T").c_str());
    if (again != nullptr) {
      if (d4journalKept(again)[0] != '\0') std::abort();
      d4close(again);
    }
  }
  code4initUndo(&code);
  // Nothing of the run stays in memory (a leak check runs after each input
  // whose allocations were not all freed).
  Fuzz_Clear();
  return 0;
}
