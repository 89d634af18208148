// The reading order of a dialog's controls (the rules are in the header).
#include "base/reading_order.h"

#include <algorithm>

namespace {

// Controls that move together: a label with its control, a radio group,
// or one control; and the rectangle they are read at.
struct ReadingUnit {
  std::vector<size_t> members;
  long left, top, right, bottom;
};

ReadingUnit Reading_Unit(const std::vector<ReadingItem> &items, size_t first,
                         size_t count) {
  ReadingUnit unit;
  const ReadingItem &head = items[first];
  unit.left = head.left;
  unit.top = head.top;
  unit.right = head.right;
  // A group box is read at its top edge.
  unit.bottom = head.kind == READING_FRAME ? head.top + 1 : head.bottom;
  for (size_t i = first; i < first + count; ++i) {
    unit.members.push_back(i);
    if (i == first) continue;
    unit.left = std::min(unit.left, items[i].left);
    unit.top = std::min(unit.top, items[i].top);
    unit.right = std::max(unit.right, items[i].right);
    unit.bottom = std::max(unit.bottom, items[i].bottom);
  }
  return unit;
}

// How many items from first move as one.
size_t Reading_UnitLength(const std::vector<ReadingItem> &items, size_t first) {
  const ReadingItem &head = items[first];
  if (head.kind == READING_LABEL && first + 1 < items.size() &&
      items[first + 1].kind == READING_LABELLED)
    return 2;
  if (head.kind != READING_RADIO) return 1;
  size_t end = first + 1;
  while (end < items.size() && items[end].kind == READING_RADIO &&
         !items[end].groupStart)
    ++end;
  return end - first;
}

}  // namespace

std::vector<size_t> Reading_Order(const std::vector<ReadingItem> &items) {
  std::vector<ReadingUnit> units;
  for (size_t i = 0; i < items.size();) {
    const size_t length = Reading_UnitLength(items, i);
    units.push_back(Reading_Unit(items, i, length));
    i += length;
  }
  std::stable_sort(units.begin(), units.end(),
                   [](const ReadingUnit &a, const ReadingUnit &b) {
                     return a.top != b.top ? a.top < b.top : a.left < b.left;
                   });
  std::vector<size_t> order;
  order.reserve(items.size());
  size_t next = 0;
  while (next < units.size()) {
    // The line: its first unit and every one that starts above its bottom
    // (units are sorted by their tops, so they follow it).
    const long lineBottom = units[next].bottom;
    size_t end = next + 1;
    while (end < units.size() && units[end].top < lineBottom) ++end;
    std::stable_sort(units.begin() + static_cast<long>(next),
                     units.begin() + static_cast<long>(end),
                     [](const ReadingUnit &a, const ReadingUnit &b) {
                       return a.left < b.left;
                     });
    for (size_t u = next; u < end; ++u)
      order.insert(order.end(), units[u].members.begin(),
                   units[u].members.end());
    next = end;
  }
  return order;
}
