// A table kept in memory for the index tests: a record layout, record
// images and the reader the index module rebuilds from.
#ifndef QUORVANE_TESTS_CORE_INDEX_FIXTURE_H
#define QUORVANE_TESTS_CORE_INDEX_FIXTURE_H

#include "storage/index.h"
#include "storage/layout.h"

#include <cstring>
#include <string>
#include <vector>

struct MemTable {
  RecordLayout layout;
  std::vector<std::vector<unsigned char>> records;  // record n at n - 1

  // Fields as (name, type, length); decimals 0.
  explicit MemTable(
      const std::vector<std::pair<std::string, std::pair<char, unsigned>>>
          &fields) {
    unsigned offset = 1;
    for (const auto &f : fields) {
      layout.fields.push_back(
          FieldLayout{f.first, f.second.first, offset, f.second.second, 0});
      offset += f.second.second;
    }
    layout.recordLength = offset;
  }

  std::vector<unsigned char> Blank() const {
    return std::vector<unsigned char>(layout.recordLength, ' ');
  }
  static void Put(std::vector<unsigned char> *record, const FieldLayout &f,
                  const std::string &text, bool rightAlign = false) {
    std::string v = text.substr(0, f.length);
    size_t pad = f.length - v.size();
    std::memset(record->data() + f.offset, ' ', f.length);
    std::memcpy(record->data() + f.offset + (rightAlign ? pad : 0), v.data(),
                v.size());
  }
  // A record with the first field set to text (numbers right-aligned).
  std::vector<unsigned char> Make(const std::string &text,
                                  bool deleted = false) const {
    std::vector<unsigned char> r = Blank();
    const FieldLayout &f = layout.fields[0];
    Put(&r, f, text, f.type == 'N');
    if (deleted) r[0] = '*';
    return r;
  }
  long Append(const std::vector<unsigned char> &record) {
    records.push_back(record);
    return static_cast<long>(records.size());
  }
  RecordReader Reader() const {
    return [this](long recNo, unsigned char *out) {
      if (recNo < 1 || recNo > static_cast<long>(records.size())) return false;
      std::memcpy(out, records[static_cast<size_t>(recNo - 1)].data(),
                  layout.recordLength);
      return true;
    };
  }
  long Count() const { return static_cast<long>(records.size()); }
  const unsigned char *At(long recNo) const {
    return records[static_cast<size_t>(recNo - 1)].data();
  }
};

// The record numbers of a tag in its order, walking forward or backward.
inline std::vector<long> Tag_Walk(TAG4 *tag, const MemTable &table,
                                  bool forward = true) {
  std::vector<long> out;
  long r = 0;
  int rc = forward ? Tag_First(tag, &r) : Tag_Last(tag, &r);
  while (rc == 0 && out.size() <= table.records.size()) {
    out.push_back(r);
    if (r < 1 || r > table.Count()) break;  // a damaged index
    rc = Tag_Step(tag, table.At(r), r, forward ? 1 : -1, &r);
  }
  return out;
}

#endif
