// Checking a copied table through the engine. The only bytes read without
// it are the memo fields' block numbers, which the engine does not hand
// out: a memo that cannot be read comes back from f4memoStr as an empty
// text, the same as no memo at all.
#include "accounts/backup_check.h"

#include "base/app_state.h"
#include "storage/byte_order.h"
#include "storage/dbf_format.h"
#include "storage/engine.h"
#include "storage/osfile.h"

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {
// A memo field and where its 10 bytes are in a record.
struct MemoField {
  FIELD4 *field;
  unsigned offset;
};

// Whether the memo field's bytes in the record name a block.
bool NamesBlock(const std::string &bytes) {
  for (char c : bytes)
    if (c != ' ' && c != '0' && c != '\0') return true;
  return false;
}

class Checker {
 public:
  explicit Checker(const std::string &dbf) : path_(dbf) {}
  ~Checker() {
    if (table_ != nullptr) d4close(table_);
    Os_Close(&file_);
  }
  Checker(const Checker &) = delete;
  Checker &operator=(const Checker &) = delete;

  std::string Run(int tags) {
    table_ = d4open(&Engine, path_.c_str());
    if (table_ == nullptr) return "does not open";
    if (d4numTags(table_) < tags) return "has lost its index";
    std::string problem = Records();
    for (int j = 1; problem.empty() && j <= d4numTags(table_); ++j)
      problem = Tag(d4tagJ(table_, j));
    return problem;
  }

 private:
  // Every record in record order: its memos read; the live ones noted.
  std::string Records() {
    d4tagSelect(table_, nullptr);
    std::string problem = FindMemos();
    if (!problem.empty()) return problem;
    const long count = d4recCount(table_);
    live_.assign(static_cast<size_t>(count) + 1, false);
    allCount_ = 0;
    int rc = d4top(table_);
    for (long n = 0; rc == r4success && n < count; ++n) {
      const long recNo = d4recNo(table_);
      if (recNo < 1 || recNo > count) return "has a record out of place";
      ++allCount_;
      live_[static_cast<size_t>(recNo)] = d4deleted(table_) == 0;
      if (live_[static_cast<size_t>(recNo)]) ++liveCount_;
      for (const MemoField &memo : memos_) {
        if (f4memoLen(memo.field) > 0) continue;
        if (MemoNamesBlock(recNo, memo))
          return "has a memo that does not read (record " +
                 std::to_string(recNo) + ")";
      }
      rc = d4skip(table_, 1);
    }
    if (rc != r4eof || allCount_ != count)
      return "has records that do not read";
    return std::string();
  }

  std::string FindMemos() {
    unsigned offset = 1;  // after the deletion mark
    for (int j = 1; j <= d4numFields(table_); ++j) {
      FIELD4 *field = d4fieldJ(table_, j);
      if (f4type(field) == 'M') memos_.push_back({field, offset});
      offset += f4len(field);
    }
    if (memos_.empty()) return std::string();
    unsigned char header[DBF_FIXED_SIZE];
    if (!Os_Open(&file_, path_, OS_OPEN_READONLY) ||
        !Os_ReadAt(&file_, 0, header, sizeof header))
      return "does not read";
    headerLength_ = Bytes_GetLE16(header + DBF_HEADER_LENGTH);
    recordLength_ = Bytes_GetLE16(header + DBF_RECORD_LENGTH);
    return std::string();
  }

  bool MemoNamesBlock(long recNo, const MemoField &memo) {
    std::string bytes(10, ' ');
    const uint64_t at = headerLength_ +
                        static_cast<uint64_t>(recNo - 1) * recordLength_ +
                        memo.offset;
    if (!Os_ReadAt(&file_, at, &bytes[0], bytes.size())) return true;
    return NamesBlock(bytes);
  }

  // A tag's walk: every record it should hold once, keys ascending when
  // the key is a character field.
  std::string Tag(TAG4 *tag) {
    const std::string name = t4alias(tag);
    const bool filtered = std::strlen(t4filter(tag)) > 0;
    FIELD4 *key = d4field(table_, t4expr(tag));
    if (key != nullptr && f4type(key) != 'C') key = nullptr;
    d4tagSelect(table_, tag);
    std::vector<bool> seen(live_.size(), false);
    long visited = 0;
    std::string previous;
    int rc = d4top(table_);
    for (; rc == r4success; rc = d4skip(table_, 1)) {
      const long recNo = d4recNo(table_);
      if (recNo < 1 || static_cast<size_t>(recNo) >= seen.size() ||
          seen[static_cast<size_t>(recNo)] ||
          (filtered && !live_[static_cast<size_t>(recNo)]))
        return "has an index tag " + name + " that does not agree with it";
      seen[static_cast<size_t>(recNo)] = true;
      ++visited;
      if (key != nullptr) {
        const std::string value = f4str(key);
        if (visited > 1 && value < previous)
          return "has an index tag " + name + " out of order";
        previous = value;
      }
    }
    d4tagSelect(table_, nullptr);
    if (rc != r4eof || visited != (filtered ? liveCount_ : allCount_))
      return "has an index tag " + name + " that does not agree with it";
    return std::string();
  }

  std::string path_;
  DATA4 *table_ = nullptr;
  OsFile file_;
  std::vector<MemoField> memos_;
  uint64_t headerLength_ = 0;
  uint64_t recordLength_ = 0;
  std::vector<bool> live_;
  long liveCount_ = 0;
  long allCount_ = 0;
};
}  // namespace

std::string Backup_CheckTable(const std::string &dbf, int tags) {
  return Checker(dbf).Run(tags);
}
