// B-tree operations over compact .cdx nodes, read in place.
//
// What holds between operations, and what every operation here restores
// before it returns 0:
//  - Entries are (key, record number) pairs, ordered by key bytes, then by
//    record number; no pair is in the tree twice.
//  - Every leaf is at the same depth. An interior node's entry i holds the
//    highest pair of child i's subtree (its key and record number) and the
//    child's offset, so a descent takes the first entry not less than the
//    pair sought. Whoever changes a node's last entry updates the parent's
//    copy, up to where nothing changes.
//  - The nodes of one level are linked left to right through their sibling
//    offsets, CDX_NONE at both ends; the root alone has CDX_ATTR_ROOT. A
//    walk goes along the leaves' links, never back up the tree.
//  - Only the root may be empty (then it is a leaf); any other node that
//    loses its last entry is unlinked and freed at once, and one that holds
//    too little is joined with a neighbour. A root with one child hands the
//    root over to it.
//
// A search reads the pages where the file's cache keeps them: interior
// entries at their fixed stride, leaves with CdxLeaf_Find, no key rebuilt
// but the one found. A walk keeps in its CdxPos the entry it stands on
// (key, record number, where its bytes are), so the next step reads one
// entry on; CdxPos holds no pointer, only offsets, good while the file's
// change count has not moved.
//
// An insert or a removal that the leaf takes in place (it fits, keeps its
// entry widths, does not empty or fall below a third) changes the leaf's
// page and, where its highest entry changed, the parents' copies; anything
// else is a reshape (cdx_reshape.cpp). Page pointers from Cdx_Page stay
// valid through an operation: the cache is trimmed only between them.
#include "storage/cdx_tree.h"

#include "storage/cdx_leaf.h"
#include "storage/cdx_reshape.h"
#include "storage/engine.h"

#include <cstring>

namespace {

// Empty leaves are skipped when walking; more than this many in a row is
// taken for damage.
const int kMaxSiblingHops = 64;

// The interior nodes a descent went through, and the entry it took in
// each.
struct Path {
  size_t depth = 0;
  struct Step {
    uint32_t offset;
    size_t index;
  } step[CDX_MAX_DEPTH];
};

const unsigned char *Tree_Page(CdxTree *tree, uint32_t offset) {
  return Cdx_Page(tree->file, offset, tree->shape);
}

// The first eight bytes of a key as a number that orders as they do (most
// significant byte first); keys shorter than that give 0 (not used).
uint64_t Tree_Prefix(const unsigned char *key, unsigned k) {
  if (k < 8) return 0;
  uint64_t v = 0;
  for (int b = 0; b < 8; ++b) v = v << 8 | key[b];
  return v;
}

// The first entry of an interior page not less than (key, recNo); prefix
// is Tree_Prefix of key. Most compares end in the first eight bytes.
size_t Tree_InteriorIndex(const unsigned char *page, unsigned k,
                          const char *key, uint64_t prefix, uint32_t recNo) {
  size_t lo = 0, hi = CdxPage_Count(page);
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    const unsigned char *e = CdxInterior_Entry(page, k, mid);
    int c = 0;
    const uint64_t p = Tree_Prefix(e, k);
    if (k >= 8 && p != prefix) {
      c = p < prefix ? -1 : 1;
    } else {
      c = std::memcmp(e, key, k);
    }
    if (c == 0) {
      uint32_t r = Bytes_GetBE32(e + k);
      c = r < recNo ? -1 : (r > recNo ? 1 : 0);
    }
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Walks from the root to the leaf page that holds (or would hold) the
// entry, whose offset goes to *leaf; null when a page on the way is
// damaged.
const unsigned char *Tree_Descend(CdxTree *tree, const char *key,
                                  uint32_t recNo, uint32_t *leaf, Path *path) {
  const unsigned k = tree->shape.length;
  const uint64_t prefix =
      Tree_Prefix(reinterpret_cast<const unsigned char *>(key), k);
  uint32_t offset = tree->root;
  const unsigned char *page = Tree_Page(tree, offset);
  int depth = 0;
  while (page && !CdxPage_IsLeaf(page)) {
    size_t n = CdxPage_Count(page);
    if (n == 0 || ++depth > CDX_MAX_DEPTH) return nullptr;
    size_t i = Tree_InteriorIndex(page, k, key, prefix, recNo);
    if (i == n) i = n - 1;
    if (path) path->step[path->depth++] = Path::Step{offset, i};
    offset = CdxInterior_Child(page, k, i);
    page = Tree_Page(tree, offset);
  }
  *leaf = offset;
  return page;
}

// Makes pos hold the entry at pos->index of the leaf page: its bytes at
// at, its record number and key (null: pos->key holds it already).
bool Tree_Hold(CdxTree *tree, CdxPos *pos, const unsigned char *page, size_t at,
               uint32_t recNo, const char *key) {
  if (!CdxLeaf_Format(page, &pos->format)) return false;
  pos->page = page;
  pos->count = CdxPage_Count(page);
  pos->low = CDX_LEAF_ENTRIES + pos->count * pos->format.bytes;
  pos->at = at;
  pos->recNo = recNo;
  if (key != nullptr) std::memcpy(pos->key, key, tree->shape.length);
  pos->used = tree->shape.length;
  pos->stamp = tree->file->changes;
  return true;
}

bool Tree_Holds(const CdxTree *tree, const CdxPos &pos) {
  return pos.stamp == tree->file->changes;
}

// Reads entry pos->index of the leaf page into pos, from its first entry.
bool Tree_ReadEntry(CdxTree *tree, const unsigned char *page, CdxPos *pos) {
  CdxLeafReader reader;
  CdxLeafReader_Start(&reader, page, tree->shape);
  if (!CdxLeafReader_Seek(&reader, pos->index)) return false;
  return Tree_Hold(tree, pos, page, reader.at, reader.entry.recNo, reader.key);
}

// Reads the entry after the one pos holds, in the same leaf page.
bool Tree_StepForward(CdxTree *tree, CdxPos *pos) {
  const size_t i = pos->index + 1;
  const unsigned k = tree->shape.length;
  if (i >= pos->count) return false;
  CdxLeafEntry e = CdxLeaf_EntryAt(pos->page, pos->format, i);
  if (e.dup + e.trail > k || pos->at < pos->low + (k - e.dup - e.trail))
    return false;
  pos->at -= k - e.dup - e.trail;
  pos->used = CdxLeaf_Rebuild(pos->key, pos->used, pos->page, pos->at, e, k,
                              CdxKey_Fill(tree->shape));
  pos->recNo = e.recNo;
  pos->index = i;
  return true;
}

// Reads entry pos->index of the leaf page into pos from the leaf in list
// form, which it takes first when it does not hold this leaf as it is.
bool Tree_ReadBack(CdxTree *tree, const unsigned char *page, CdxPos *pos) {
  const unsigned k = tree->shape.length;
  if (tree->backLeaf != pos->leaf || tree->backStamp != tree->file->changes) {
    tree->back.keys.clear();
    tree->back.recNos.clear();
    tree->backAt.clear();
    CdxLeafReader reader;
    CdxLeafReader_Start(&reader, page, tree->shape);
    while (CdxLeafReader_Step(&reader)) {
      tree->back.keys.append(reader.key, k);
      tree->back.recNos.push_back(reader.entry.recNo);
      tree->backAt.push_back(static_cast<uint16_t>(reader.at));
    }
    tree->backLeaf = pos->leaf;
    tree->backStamp = tree->file->changes;
  }
  if (pos->index >= tree->back.Count()) return false;
  return Tree_Hold(tree, pos, page, tree->backAt[pos->index],
                   tree->back.recNos[pos->index],
                   tree->back.keys.data() + pos->index * k);
}

// Moves pos forward past the end of empty or finished leaves. last, when
// not null, is the last entry of pos's leaf (with lastRec).
int Tree_Settle(CdxTree *tree, CdxPos *pos, const char *last,
                uint32_t lastRec) {
  const unsigned k = tree->shape.length;
  const unsigned char *page = Tree_Page(tree, pos->leaf);
  // The last entry of the last leaf with entries left behind: the next
  // leaf's first entry must sort after it. Checked at every step to a
  // sibling, this costs no page read and ends a walk over sibling links
  // that loop (to the leaf itself or back to an earlier one), since the
  // entries of one leaf ascend.
  bool passed = false;
  char passedKey[CDX_MAX_KEY_LENGTH];
  uint32_t passedRec = 0;
  for (int hops = 0; page; ++hops) {
    if (!CdxPage_IsLeaf(page)) return e4index;
    const size_t n = CdxPage_Count(page);
    if (passed && n > 0) {
      char first[CDX_MAX_KEY_LENGTH];
      uint32_t firstRec = 0;
      CdxLeaf_First(page, tree->shape, first, &firstRec);
      if (Cdx_CompareEntry(passedKey, passedRec, first, firstRec, k) >= 0)
        return e4index;
    }
    if (pos->index < n) {
      if (Tree_Holds(tree, *pos)) return 0;
      return Tree_ReadEntry(tree, page, pos) ? 0 : e4index;
    }
    if (n > 0) {
      passed = true;
      if (hops == 0 && last != nullptr) {
        std::memcpy(passedKey, last, k);
        passedRec = lastRec;
      } else {
        CdxLeaf_Last(page, tree->shape, passedKey, &passedRec);
      }
    }
    if (CdxPage_Right(page) == CDX_NONE) return r4eof;
    if (hops > kMaxSiblingHops) return e4index;
    pos->leaf = CdxPage_Right(page);
    pos->index = 0;
    pos->stamp = 0;
    page = Tree_Page(tree, pos->leaf);
  }
  return e4index;
}

// The highest entry of the node below path's last step is now (key,
// recNo): each parent's copy of it takes it, up to the first parent in
// which it is not the last entry. 1 when done, or e4index.
int Tree_RaiseMax(CdxTree *tree, const Path &path, const char *key,
                  uint32_t recNo) {
  const unsigned k = tree->shape.length;
  for (size_t level = path.depth; level-- > 0;) {
    CdxNode *parent =
        Cdx_Change(tree->file, path.step[level].offset, tree->shape);
    const size_t i = path.step[level].index;
    if (!parent || i >= CdxPage_Count(parent->page)) return e4index;
    unsigned char *e = parent->page + CDX_INTERIOR_ENTRIES + i * (k + 8);
    std::memcpy(e, key, k);
    Bytes_PutBE32(e + k, recNo);
    Cdx_MarkDirty(tree->file, parent);
    if (i + 1 != CdxPage_Count(parent->page)) break;
  }
  return 1;
}

// The leaf as a page of its own to change in place, with the place of the
// key in it (found again when the page was just put in canonical form);
// null when only a reshape may change it: a root with one child, which a
// reshape hands down, or a page packed tighter than canonical form.
CdxNode *Tree_ChangeLeaf(CdxTree *tree, const Path &path, uint32_t leaf,
                         const unsigned char *page, const char *key,
                         uint32_t recNo, CdxLeafPlace *place, int *rc) {
  *rc = 0;
  if (path.depth > 0) {
    const unsigned char *root = Tree_Page(tree, tree->root);
    if (root == nullptr || CdxPage_Count(root) < 2) return nullptr;
  }
  CdxNode *node = Cdx_Change(tree->file, leaf, tree->shape);
  if (node == nullptr) {
    *rc = e4index;
    return nullptr;
  }
  if (!node->canonical) return nullptr;
  if (node->page != page)
    CdxLeaf_Find(node->page, tree->shape, key, recNo, place);
  return node;
}

// 1 when the entry went in in place, 0 when it takes a reshape, or e4index.
int Tree_InsertInPlace(CdxTree *tree, const Path &path, uint32_t leaf,
                       const unsigned char *page, CdxLeafPlace place,
                       const char *key, uint32_t recNo) {
  int rc = 0;
  CdxNode *node =
      Tree_ChangeLeaf(tree, path, leaf, page, key, recNo, &place, &rc);
  if (node == nullptr || place.equal) return rc;
  if (!CdxLeaf_Insert(node->page, tree->shape, place, key, recNo)) return 0;
  Cdx_MarkDirty(tree->file, node);
  if (place.index == place.count) return Tree_RaiseMax(tree, path, key, recNo);
  return 1;
}

// 1 when the entry went in place, 0 when it takes a reshape, or e4index.
int Tree_RemoveInPlace(CdxTree *tree, const Path &path, uint32_t leaf,
                       const unsigned char *page, CdxLeafPlace place,
                       const char *key, uint32_t recNo) {
  int rc = 0;
  CdxNode *node =
      Tree_ChangeLeaf(tree, path, leaf, page, key, recNo, &place, &rc);
  if (node == nullptr || !place.equal) return rc;
  // A leaf that empties is unlinked and freed, one that falls below a
  // third joined with a neighbour (when its parent has another child).
  const size_t n = place.count;
  if (n == 1 && path.depth > 0) return 0;
  size_t siblings = 0;
  if (path.depth > 0) {
    const unsigned char *parent =
        Tree_Page(tree, path.step[path.depth - 1].offset);
    if (parent == nullptr) return e4index;
    siblings = CdxPage_Count(parent);
  }
  unsigned char before[CDX_PAGE];
  std::memcpy(before, node->page, CDX_PAGE);
  if (!CdxLeaf_Remove(node->page, tree->shape, place, key)) return 0;
  if (siblings > 1 && CdxLeaf_Used(node->page) * 3 < CDX_LEAF_SPACE) {
    std::memcpy(node->page, before, CDX_PAGE);
    return 0;
  }
  Cdx_MarkDirty(tree->file, node);
  if (place.index + 1 == n && n > 1) {
    char last[CDX_MAX_KEY_LENGTH];
    uint32_t lastRec = 0;
    CdxLeaf_Last(node->page, tree->shape, last, &lastRec);
    return Tree_RaiseMax(tree, path, last, lastRec);
  }
  return 1;
}

}  // namespace

int CdxTree_LowerBound(CdxTree *tree, const char *key, uint32_t recNo,
                       CdxPos *pos) {
  uint32_t leaf = CDX_NONE;
  const unsigned char *page = Tree_Descend(tree, key, recNo, &leaf, nullptr);
  if (!page) return e4index;
  CdxLeafPlace place;
  CdxLeaf_Find(page, tree->shape, key, recNo, &place);
  pos->leaf = leaf;
  pos->index = place.index;
  pos->stamp = 0;
  if (place.index < place.count) {
    CdxLeaf_KeyAt(page, tree->shape, place, key, pos->key);
    if (!Tree_Hold(tree, pos, page, place.at, place.entry.recNo, nullptr))
      return e4index;
  }
  return Tree_Settle(tree, pos, nullptr, 0);
}

int CdxTree_First(CdxTree *tree, CdxPos *pos) {
  uint32_t offset = tree->root;
  const unsigned char *page = Tree_Page(tree, offset);
  for (int depth = 0; page && !CdxPage_IsLeaf(page); ++depth) {
    if (CdxPage_Count(page) == 0 || depth > CDX_MAX_DEPTH) return e4index;
    offset = CdxInterior_Child(page, tree->shape.length, 0);
    page = Tree_Page(tree, offset);
  }
  if (!page) return e4index;
  pos->leaf = offset;
  pos->index = 0;
  pos->stamp = 0;
  return Tree_Settle(tree, pos, nullptr, 0);
}

int CdxTree_Last(CdxTree *tree, CdxPos *pos) {
  uint32_t offset = tree->root;
  const unsigned char *page = Tree_Page(tree, offset);
  for (int depth = 0; page && !CdxPage_IsLeaf(page); ++depth) {
    size_t n = CdxPage_Count(page);
    if (n == 0 || depth > CDX_MAX_DEPTH) return e4index;
    offset = CdxInterior_Child(page, tree->shape.length, n - 1);
    page = Tree_Page(tree, offset);
  }
  if (!page) return e4index;
  pos->leaf = offset;
  pos->index = CdxPage_Count(page);
  pos->stamp = 0;
  return CdxTree_Prev(tree, pos);
}

int CdxTree_Next(CdxTree *tree, CdxPos *pos) {
  const bool held = Tree_Holds(tree, *pos);
  const unsigned char *page = pos->page;
  if (held) {
    ++Cdx_Counters().nodeVisits;
  } else {
    page = Tree_Page(tree, pos->leaf);
    if (page == nullptr || !CdxPage_IsLeaf(page)) return e4index;
  }
  if (held && Tree_StepForward(tree, pos)) return 0;
  // Past the leaf's last entry: the one held is that entry.
  char last[CDX_MAX_KEY_LENGTH];
  const bool known = held && pos->index + 1 == CdxPage_Count(page);
  if (known) std::memcpy(last, pos->key, tree->shape.length);
  ++pos->index;
  pos->stamp = 0;
  return Tree_Settle(tree, pos, known ? last : nullptr, pos->recNo);
}

int CdxTree_Prev(CdxTree *tree, CdxPos *pos) {
  const unsigned k = tree->shape.length;
  const unsigned char *page = Tree_Page(tree, pos->leaf);
  // The first entry of the last leaf with entries left behind: the leaf
  // before must end below it (see Tree_Settle).
  bool passed = false;
  char passedKey[CDX_MAX_KEY_LENGTH];
  uint32_t passedRec = 0;
  for (int hops = 0; page; ++hops) {
    if (!CdxPage_IsLeaf(page)) return e4index;
    const size_t n = CdxPage_Count(page);
    if (passed && n > 0) {
      char lastKey[CDX_MAX_KEY_LENGTH];
      uint32_t lastRec = 0;
      CdxLeaf_Last(page, tree->shape, lastKey, &lastRec);
      if (Cdx_CompareEntry(lastKey, lastRec, passedKey, passedRec, k) >= 0)
        return e4index;
    }
    if (pos->index > n) pos->index = n;
    if (pos->index > 0) {
      --pos->index;
      return Tree_ReadBack(tree, page, pos) ? 0 : e4index;
    }
    if (n > 0) {
      passed = true;
      CdxLeaf_First(page, tree->shape, passedKey, &passedRec);
    }
    if (CdxPage_Left(page) == CDX_NONE) return r4eof;
    if (hops > kMaxSiblingHops) return e4index;
    pos->leaf = CdxPage_Left(page);
    pos->stamp = 0;
    page = Tree_Page(tree, pos->leaf);
    if (page) pos->index = CdxPage_Count(page);
  }
  return e4index;
}

int CdxTree_Entry(CdxTree *tree, const CdxPos &pos, std::string *key,
                  uint32_t *recNo) {
  const unsigned k = tree->shape.length;
  if (Tree_Holds(tree, pos)) {
    if (key && key->size() == k) {
      std::memcpy(&(*key)[0], pos.key, k);  // a walk's key, over the last
    } else if (key) {
      key->assign(pos.key, k);
    }
    *recNo = pos.recNo;
    return 0;
  }
  const unsigned char *page = Tree_Page(tree, pos.leaf);
  if (!page || !CdxPage_IsLeaf(page)) return e4index;
  if (pos.index >= CdxPage_Count(page)) return r4eof;
  CdxLeafReader reader;
  CdxLeafReader_Start(&reader, page, tree->shape);
  if (!CdxLeafReader_Seek(&reader, pos.index)) return e4index;
  if (key) key->assign(reader.key, k);
  *recNo = reader.entry.recNo;
  return 0;
}

int CdxTree_Insert(CdxTree *tree, const char *key, uint32_t recNo) {
  Path path;
  uint32_t leaf = CDX_NONE;
  const unsigned char *page = Tree_Descend(tree, key, recNo, &leaf, &path);
  if (!page) return e4index;
  CdxLeafPlace place;
  CdxLeaf_Find(page, tree->shape, key, recNo, &place);
  if (place.equal) return 0;
  int rc = Tree_InsertInPlace(tree, path, leaf, page, place, key, recNo);
  if (rc == 0) return CdxReshape_Insert(tree, key, recNo);
  if (rc < 0) return rc;
  ++tree->version;
  return 0;
}

int CdxTree_Remove(CdxTree *tree, const char *key, uint32_t recNo) {
  Path path;
  uint32_t leaf = CDX_NONE;
  const unsigned char *page = Tree_Descend(tree, key, recNo, &leaf, &path);
  if (!page) return e4index;
  CdxLeafPlace place;
  CdxLeaf_Find(page, tree->shape, key, recNo, &place);
  if (!place.equal) return r4eof;
  int rc = Tree_RemoveInPlace(tree, path, leaf, page, place, key, recNo);
  if (rc == 0) return CdxReshape_Remove(tree, key, recNo);
  if (rc < 0) return rc;
  ++tree->version;
  return 0;
}
