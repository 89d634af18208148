// The structural checker.
#include "storage/cdx_check.h"

#include "storage/byte_order.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

namespace {

struct Walk {
  CdxTree *tree;
  // Each node adds three numbers: its own offset, its left link and its right link. CdxCheck_Tree
  // steps through them in threes.
  std::vector<std::vector<uint32_t>> levels;  // offsets per depth
  std::string previous;                       // last leaf entry seen
  uint32_t previousRec = 0;
  bool any = false;
  int leafDepth = -1;
  CdxTreeStats *stats;
  std::set<uint32_t> seen;
};

// The digits are decimal: an offset of 1536 is reported as "1536".
std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%u", v);
  return buf;
}

std::string CdxCheck_Node(Walk *w, uint32_t offset, int depth, bool isRoot,
                          std::string *maxKey, uint32_t *maxRec) {
  if (depth > CDX_MAX_DEPTH) return "tree too deep at " + Hex(offset);
  if (!w->seen.insert(offset).second)
    return "page " + Hex(offset) + " reached twice";
  CdxFile *file = w->tree->file;
  const CdxKeyShape &shape = w->tree->shape;
  unsigned char raw[CDX_PAGE];
  if (!Cdx_ValidPage(file, offset) ||
      !Os_ReadAt(&file->os, offset, raw, sizeof raw))
    return "page " + Hex(offset) + " outside the file";
  if (!CdxPage_Check(raw, shape))
    return "page " + Hex(offset) + " does not decode";
  CdxEntries node;
  CdxPage_Decode(raw, shape, &node);
  const bool leaf = CdxPage_IsLeaf(raw);
  const unsigned attributes = CdxPage_Attributes(raw);
  const uint32_t left = CdxPage_Left(raw), right = CdxPage_Right(raw);
  const size_t n = node.Count();
  if (leaf ? CdxLeaf_Bytes(node, shape, 0, n) > CDX_LEAF_SPACE
           : n > CdxInterior_Capacity(shape.length))
    return "node " + Hex(offset) + " overfull";
  unsigned char again[CDX_PAGE];
  CdxPage_Encode(node, 0, n, shape, attributes, left, right, again);
  if (std::memcmp(raw, again, CDX_PAGE) != 0)
    return "node " + Hex(offset) + " is not in canonical form";
  if (((attributes & CDX_ATTR_ROOT) != 0) != isRoot)
    return "root mark wrong at " + Hex(offset);
  if (n == 0 && !isRoot) return "empty node " + Hex(offset);
  if (!leaf && n == 0) return "empty interior root";
  if (w->levels.size() <= static_cast<size_t>(depth)) w->levels.emplace_back();
  w->levels[static_cast<size_t>(depth)].push_back(offset);
  w->levels[static_cast<size_t>(depth)].push_back(left);
  w->levels[static_cast<size_t>(depth)].push_back(right);
  unsigned k = shape.length;
  const char *keys = node.keys.data();
  if (leaf) {
    if (w->leafDepth < 0) w->leafDepth = depth;
    if (w->leafDepth != depth) return "leaves at different depths";
    ++w->stats->leaves;
    for (size_t i = 0; i < n; ++i) {
      if (w->any && Cdx_CompareEntry(w->previous.data(), w->previousRec,
                                     keys + i * k, node.recNos[i], k) >= 0)
        return "entries out of order in " + Hex(offset);
      w->previous.assign(keys + i * k, k);
      w->previousRec = node.recNos[i];
      w->any = true;
      ++w->stats->entries;
    }
  } else {
    ++w->stats->interiors;
    for (size_t i = 0; i < n; ++i) {
      std::string childMax;
      uint32_t childRec = 0;
      std::string problem = CdxCheck_Node(w, node.children[i], depth + 1, false,
                                          &childMax, &childRec);
      if (!problem.empty()) return problem;
      if (childMax != std::string(keys + i * k, k) ||
          childRec != node.recNos[i])
        return "interior " + Hex(offset) + " entry " + Hex(uint32_t(i)) +
               " is not its child's highest";
    }
  }
  if (n) {
    maxKey->assign(keys + (n - 1) * k, k);
    *maxRec = node.recNos[n - 1];
  }
  return "";
}

}  // namespace

std::string CdxCheck_Tree(CdxTree *tree, CdxTreeStats *stats,
                          std::vector<uint32_t> *pages) {
  if (!Cdx_Flush(tree->file)) return "pending pages could not be written";
  CdxTreeStats local;
  Walk w;
  w.tree = tree;
  w.stats = stats ? stats : &local;
  *w.stats = CdxTreeStats();
  std::string maxKey;
  uint32_t maxRec = 0;
  std::string problem =
      CdxCheck_Node(&w, tree->root, 0, true, &maxKey, &maxRec);
  if (!problem.empty()) return problem;
  for (const auto &level : w.levels) {
    // Nodes were recorded left to right, so neighbouring threes must name each other. For 2048,
    // CDX_NONE, 2560 followed by 2560, 2048, CDX_NONE, the second node (i = 3) wants 2048 on its
    // left and, being last, CDX_NONE on its right.
    for (size_t i = 0; i < level.size(); i += 3) {
      uint32_t wantLeft = i ? level[i - 3] : CDX_NONE;
      uint32_t wantRight = i + 3 < level.size() ? level[i + 3] : CDX_NONE;
      if (level[i + 1] != wantLeft || level[i + 2] != wantRight)
        return "sibling links wrong at " + Hex(level[i]);
    }
  }
  w.stats->depth = static_cast<unsigned>(w.levels.size());
  if (pages) pages->insert(pages->end(), w.seen.begin(), w.seen.end());
  return "";
}

std::string CdxCheck_Index(IndexFile *index) {
  CdxFile *file = Index_FileOf(index);
  if (!file) return "no index";
  if (!Cdx_Flush(file)) return "pending pages could not be written";
  // The tree walks report node pages only, so header pages are entered by hand: these two here,
  // and two for each tag below.
  std::vector<uint32_t> pages = {0, CDX_PAGE};
  std::string problem =
      CdxCheck_Tree(Index_DirectoryTree(index), nullptr, &pages);
  if (!problem.empty()) return "directory: " + problem;
  for (int t = 0; t < Index_TagCount(index); ++t) {
    CdxTree *tree = Index_TagTree(Index_TagAt(index, t));
    pages.push_back(tree->header);
    pages.push_back(tree->header + CDX_PAGE);
    problem = CdxCheck_Tree(tree, nullptr, &pages);
    if (!problem.empty()) return "tag " + Hex(uint32_t(t)) + ": " + problem;
  }
  uint32_t free = file->freeHead;
  for (size_t hops = 0; free != CDX_NONE; ++hops) {
    // A chain with more hops than the file has pages must have visited some page twice, so the
    // count ends a cycle.
    if (!Cdx_ValidPage(file, free) || hops > file->size / CDX_PAGE)
      return "free list runs outside the file or in a cycle";
    pages.push_back(free);
    unsigned char next[4];
    if (!Os_ReadAt(&file->os, free, next, sizeof next))
      return "free page unreadable";
    free = Bytes_GetLE32(next);
  }
  // Duplicates vanish in the set, so a smaller set means two owners share a page, such as a free
  // page still in a tree.
  std::set<uint32_t> unique(pages.begin(), pages.end());
  if (unique.size() != pages.size()) return "a page is used twice";
  // With 512-byte pages, 9 distinct pages cover 4608 bytes; a file of 5120 is then reported as 9
  // of 10.
  if (uint64_t(unique.size()) * CDX_PAGE != file->size)
    return "pages belong to nothing: " + Hex(uint32_t(unique.size())) + " of " +
           Hex(uint32_t(file->size / CDX_PAGE));
  return "";
}
