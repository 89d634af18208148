// Bulk tree building.
#include "storage/cdx_build.h"

#include <algorithm>
#include <cstring>

void CdxEntries_Sort(CdxEntries *entries, unsigned keyLength, bool unique) {
  size_t n = entries->recNos.size();
  const char *keys = entries->keys.data();
  const std::vector<uint32_t> &rec = entries->recNos;
  // Sorted by the keys' first eight bytes first (one integer compare for
  // most pairs), the whole key and the record number after.
  struct Item {
    uint64_t prefix;
    uint32_t index;
  };
  std::vector<Item> order(n);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char *key =
        reinterpret_cast<const unsigned char *>(keys + i * keyLength);
    uint64_t prefix = 0;
    // The first key byte ends up most significant, so comparing the integers orders keys as
    // comparing unsigned bytes would. Shorter keys are padded with zeros: the two-byte key "AB"
    // gives 0x4142000000000000.
    for (unsigned b = 0; b < 8; ++b)
      prefix = prefix << 8 | (b < keyLength ? key[b] : 0);
    order[i] = Item{prefix, static_cast<uint32_t>(i)};
  }
  std::sort(order.begin(), order.end(), [&](const Item &a, const Item &b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    return Cdx_CompareEntry(keys + size_t(a.index) * keyLength, rec[a.index],
                            keys + size_t(b.index) * keyLength, rec[b.index],
                            keyLength) < 0;
  });
  // Built apart from the input, because keys and rec still point into entries until the final
  // assignment.
  CdxEntries sorted;
  sorted.keys.reserve(entries->keys.size());
  sorted.recNos.reserve(n);
  for (const Item &item : order) {
    const char *key = keys + size_t(item.index) * keyLength;
    // Equal keys are neighbours here in record number order, so comparing with the last key kept
    // is enough, and the lowest record number survives.
    if (unique && !sorted.recNos.empty() &&
        std::memcmp(sorted.keys.data() + sorted.keys.size() - keyLength, key,
                    keyLength) == 0)
      continue;
    sorted.keys.append(key, keyLength);
    sorted.recNos.push_back(rec[item.index]);
  }
  *entries = std::move(sorted);
}

namespace {

// Hands back an offset, not a pointer, since growing the image may move its bytes.
uint32_t CdxBuild_Append(std::vector<unsigned char> *image) {
  uint32_t offset = static_cast<uint32_t>(image->size());
  image->resize(image->size() + CDX_PAGE, 0);
  return offset;
}

struct Child {
  uint32_t offset;
  size_t last;  // index of the subtree's highest entry
};

}  // namespace

uint32_t CdxBuild_Tree(std::vector<unsigned char> *image,
                       const CdxKeyShape &shape, const CdxEntries &entries,
                       uint32_t firstPage) {
  const unsigned k = shape.length;
  const size_t n = entries.recNos.size();
  // Leaf boundaries: as many entries as fit.
  std::vector<size_t> starts;
  size_t count = 0, stored = 0;
  uint32_t maxRec = 0;
  for (size_t i = 0; i < n; ++i) {
    uint32_t rec = entries.recNos[i];
    const char *key = entries.keys.data() + i * k;
    const char *prev = count ? key - k : nullptr;
    unsigned s = CdxLeaf_Stored(prev, key, shape);
    uint32_t m = std::max(maxRec, rec);
    if (count == 0 || (count + 1) * CdxLeaf_Widths(k, m).bytes + stored + s >
                          CDX_LEAF_SPACE) {
      starts.push_back(i);
      count = 0;
      stored = 0;
      s = CdxLeaf_Stored(nullptr, key, shape);
      m = rec;
    }
    ++count;
    stored += s;
    maxRec = m;
  }
  if (starts.empty()) starts.push_back(0);
  std::vector<uint32_t> offsets(starts.size());
  for (size_t l = 0; l < starts.size(); ++l)
    offsets[l] =
        (l == 0 && firstPage != CDX_NONE) ? firstPage : CdxBuild_Append(image);
  std::vector<Child> level;
  for (size_t l = 0; l < starts.size(); ++l) {
    size_t from = starts[l];
    size_t to = l + 1 < starts.size() ? starts[l + 1] : n;
    unsigned attributes =
        CDX_ATTR_LEAF | (starts.size() == 1 ? CDX_ATTR_ROOT : 0);
    CdxPage_Encode(entries, from, to, shape, attributes,
                   l ? offsets[l - 1] : CDX_NONE,
                   l + 1 < starts.size() ? offsets[l + 1] : CDX_NONE,
                   image->data() + offsets[l]);
    level.push_back(Child{offsets[l], to ? to - 1 : 0});
  }
  const size_t capacity = CdxInterior_Capacity(k);
  CdxEntries group;
  while (level.size() > 1) {
    size_t groups = (level.size() + capacity - 1) / capacity;
    std::vector<uint32_t> parents(groups);
    for (size_t g = 0; g < groups; ++g) parents[g] = CdxBuild_Append(image);
    std::vector<Child> up;
    size_t at = 0;
    for (size_t g = 0; g < groups; ++g) {
      // Shares the children out evenly over the groups.
      size_t take = level.size() / groups + (g < level.size() % groups);
      group.keys.clear();
      group.recNos.clear();
      group.children.clear();
      for (size_t c = at; c < at + take; ++c) {
        group.keys.append(entries.keys, level[c].last * k, k);
        group.recNos.push_back(entries.recNos[level[c].last]);
        group.children.push_back(level[c].offset);
      }
      CdxPage_Encode(group, 0, take, shape, groups == 1 ? CDX_ATTR_ROOT : 0,
                     g ? parents[g - 1] : CDX_NONE,
                     g + 1 < groups ? parents[g + 1] : CDX_NONE,
                     image->data() + parents[g]);
      up.push_back(Child{parents[g], level[at + take - 1].last});
      at += take;
    }
    level.swap(up);
  }
  return level[0].offset;
}
