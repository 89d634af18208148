// B-tree operations over compact .cdx nodes.
//
// What holds between operations, and what every operation here restores
// before it returns 0:
//  - Entries are (key, record number) pairs, ordered by key bytes, then by
//    record number; no pair is in the tree twice.
//  - Every leaf is at the same depth. An interior node's entry i holds the
//    highest pair of child i's subtree (its key and record number) and the
//    child's offset, so a descent takes the first entry not less than the
//    pair sought. Whoever changes a node's last entry updates the parent's
//    copy (CdxTree_Propagate), up to where nothing changes.
//  - The nodes of one level are linked left to right through their sibling
//    offsets, CDX_NONE at both ends; the root alone has CDX_ATTR_ROOT. A
//    walk goes along the leaves' links, never back up the tree.
//  - Only the root may be empty (then it is a leaf); any other node that
//    loses its last entry is unlinked and freed at once, and one that holds
//    too little is joined with a neighbour (CdxTree_Underflows). A root
//    with one child hands the root over to it.
//
// A CdxNode pointer from CdxTree_Node is one entry of the file's node cache.
// It stays valid until the node is freed (Cdx_FreeNode), the cache is
// trimmed or flushed (Cdx_Trim, Cdx_Flush) or dropped (Cdx_DropCache):
// none of these runs in the middle of an insert or a removal, so the path
// an operation keeps stays valid to its end, but no pointer is kept from
// one operation to the next; CdxPos keeps offsets instead.
#include "storage/cdx_tree.h"

#include "storage/engine.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Empty leaves are skipped when walking; more than this many in a row is
// taken for damage.
const int kMaxSiblingHops = 64;

struct PathStep {
  CdxNode *node;
  size_t index;
};

CdxNode *CdxTree_Node(CdxTree *tree, uint32_t offset) {
  return Cdx_Node(tree->file, offset, tree->shape);
}

size_t CdxTree_LowerIndex(const CdxNode &node, const char *key,
                          uint32_t recNo) {
  size_t lo = 0, hi = node.Count();
  unsigned k = node.keyLength;
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (Cdx_CompareEntry(node.KeyAt(mid), node.recNos[mid], key, recNo, k) <
        0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Walks from the root to the leaf that holds (or would hold) the entry.
CdxNode *CdxTree_Descend(CdxTree *tree, const char *key, uint32_t recNo,
                         std::vector<PathStep> *path) {
  CdxNode *node = CdxTree_Node(tree, tree->root);
  int depth = 0;
  while (node && !node->IsLeaf()) {
    if (node->Count() == 0 || ++depth > CDX_MAX_DEPTH) return nullptr;
    size_t i = CdxTree_LowerIndex(*node, key, recNo);
    if (i == node->Count()) i = node->Count() - 1;
    if (path) path->push_back(PathStep{node, i});
    node = CdxTree_Node(tree, node->children[i]);
  }
  return node;
}

// Whether leaf b's entries may follow leaf a's: b's first entry sorts after
// a's last. Checked at every step to a sibling, this costs no page read and
// ends a walk over sibling links that loop (to the leaf itself or back to
// an earlier one), since the entries of one leaf ascend as decoded.
bool CdxTree_Follows(const CdxNode &a, const CdxNode &b) {
  size_t last = a.Count() - 1;
  return Cdx_CompareEntry(a.KeyAt(last), a.recNos[last], b.KeyAt(0),
                          b.recNos[0], a.keyLength) < 0;
}

// Moves pos forward past the end of empty or finished leaves.
int CdxTree_Settle(CdxTree *tree, CdxPos *pos) {
  CdxNode *leaf = CdxTree_Node(tree, pos->leaf);
  const CdxNode *passed = nullptr;  // the last leaf with entries left behind
  for (int hops = 0; leaf; ++hops) {
    if (!leaf->IsLeaf()) return e4index;
    if (passed && leaf->Count() > 0 && !CdxTree_Follows(*passed, *leaf))
      return e4index;
    if (pos->index < leaf->Count()) return 0;
    if (leaf->Count() > 0) passed = leaf;
    if (leaf->right == CDX_NONE) return r4eof;
    if (hops > kMaxSiblingHops) return e4index;
    pos->leaf = leaf->right;
    pos->index = 0;
    leaf = CdxTree_Node(tree, pos->leaf);
  }
  return e4index;
}

void CdxTree_SetMax(CdxNode *parent, size_t i, const CdxNode &child) {
  size_t last = child.Count() - 1;
  unsigned k = parent->keyLength;
  std::memcpy(&parent->keys[i * k], child.KeyAt(last), k);
  parent->recNos[i] = child.recNos[last];
}

bool CdxTree_MaxDiffers(const CdxNode &parent, size_t i, const CdxNode &child) {
  size_t last = child.Count() - 1;
  return Cdx_CompareEntry(parent.KeyAt(i), parent.recNos[i], child.KeyAt(last),
                          child.recNos[last], parent.keyLength) != 0;
}

void CdxTree_InsertChildEntry(CdxNode *parent, size_t i, const CdxNode &child) {
  unsigned k = parent->keyLength;
  size_t last = child.Count() - 1;
  parent->keys.insert(i * k, child.KeyAt(last), k);
  parent->recNos.insert(parent->recNos.begin() + static_cast<long>(i),
                        child.recNos[last]);
  parent->children.insert(parent->children.begin() + static_cast<long>(i),
                          child.offset);
}

void CdxTree_EraseEntry(CdxTree *tree, CdxNode *node, size_t i) {
  if (node->IsLeaf()) CdxLeaf_NoteRemove(node, tree->shape, i);
  unsigned k = node->keyLength;
  node->keys.erase(i * k, k);
  node->recNos.erase(node->recNos.begin() + static_cast<long>(i));
  if (!node->IsLeaf())
    node->children.erase(node->children.begin() + static_cast<long>(i));
}

// Moves entries [from, end) of a to the end of b.
void CdxTree_MoveTail(CdxNode *a, size_t from, CdxNode *b) {
  unsigned k = a->keyLength;
  a->sizeKnown = b->sizeKnown = false;
  b->keys.append(a->keys, from * k, std::string::npos);
  b->recNos.insert(b->recNos.end(), a->recNos.begin() + static_cast<long>(from),
                   a->recNos.end());
  if (!a->IsLeaf())
    b->children.insert(b->children.end(),
                       a->children.begin() + static_cast<long>(from),
                       a->children.end());
  a->keys.resize(from * k);
  a->recNos.resize(from);
  if (!a->IsLeaf()) a->children.resize(from);
}

bool CdxTree_Underflows(const CdxTree *tree, const CdxNode &node) {
  if (node.IsLeaf()) {
    CdxNode_Fits(node, tree->shape);  // brings the size figures up to date
    return (node.Count() *
                CdxLeaf_Widths(tree->shape.length, node.maxRecNo).bytes +
            node.storedBytes) *
               3 <
           CDX_LEAF_SPACE;
  }
  // A non-root interior node with one child is always joined: it adds a
  // level without splitting the keys.
  return node.Count() < 2 ||
         node.Count() * 3 < CdxInterior_Capacity(tree->shape.length);
}

// Where to cut a node that holds too much so that both parts fit and
// weigh about the same.
size_t CdxTree_BalancedCut(const CdxTree *tree, const CdxNode &node) {
  size_t n = node.Count();
  size_t k = n / 2;
  if (node.IsLeaf()) {
    size_t total = CdxLeaf_Bytes(node, tree->shape, 0, n);
    size_t lo = 1, hi = n - 1;
    // The smallest cut whose left part weighs half or more.
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (CdxLeaf_Bytes(node, tree->shape, 0, mid) * 2 >= total) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    k = lo;
    while (k > 1 && CdxLeaf_Bytes(node, tree->shape, 0, k) > CDX_LEAF_SPACE)
      --k;
    while (k + 1 < n && CdxLeaf_Bytes(node, tree->shape, k, n) > CDX_LEAF_SPACE)
      ++k;
  }
  return std::max<size_t>(1, std::min(k, n - 1));
}

void CdxTree_Unlink(CdxTree *tree, CdxNode *node) {
  if (node->left != CDX_NONE) {
    CdxNode *l = CdxTree_Node(tree, node->left);
    if (l) {
      l->right = node->right;
      Cdx_MarkDirty(tree->file, l);
    }
  }
  if (node->right != CDX_NONE) {
    CdxNode *r = CdxTree_Node(tree, node->right);
    if (r) {
      r->left = node->left;
      Cdx_MarkDirty(tree->file, r);
    }
  }
}

// Splits node; the new right part is returned (null on failure). atEnd:
// the entry that made it overflow was added at its end, as appends in key
// order do, so the full left part stays full.
CdxNode *CdxTree_Split(CdxTree *tree, CdxNode *node, bool atEnd) {
  size_t n = node->Count();
  if (n < 2) return nullptr;
  size_t cut = n - 1;
  if (!atEnd || (node->IsLeaf() &&
                 CdxLeaf_Bytes(*node, tree->shape, 0, cut) > CDX_LEAF_SPACE))
    cut = CdxTree_BalancedCut(tree, *node);
  CdxNode *sib = Cdx_NewNode(tree->file, tree->shape,
                             node->attributes & ~unsigned(CDX_ATTR_ROOT));
  if (!sib) return nullptr;
  CdxTree_MoveTail(node, cut, sib);
  sib->left = node->offset;
  sib->right = node->right;
  if (node->right != CDX_NONE) {
    CdxNode *r = CdxTree_Node(tree, node->right);
    if (!r) return nullptr;
    r->left = sib->offset;
    Cdx_MarkDirty(tree->file, r);
  }
  node->right = sib->offset;
  Cdx_MarkDirty(tree->file, node);
  Cdx_MarkDirty(tree->file, sib);
  return sib;
}

// Joins an underfull node with its neighbour under the same parent: one
// node when both fit in one, else the entries shared out evenly. left is
// the parent's entry li, right its entry li + 1.
int CdxTree_Join(CdxTree *tree, CdxNode *parent, size_t li, CdxNode *left,
                 CdxNode *right) {
  size_t leftCount = left->Count();
  CdxTree_MoveTail(right, 0, left);
  if (CdxNode_Fits(*left, tree->shape)) {
    left->right = right->right;
    if (right->right != CDX_NONE) {
      CdxNode *r = CdxTree_Node(tree, right->right);
      if (!r) return e4index;
      r->left = left->offset;
      Cdx_MarkDirty(tree->file, r);
    }
    Cdx_FreeNode(tree->file, right);
    CdxTree_EraseEntry(tree, parent, li + 1);
    CdxTree_SetMax(parent, li, *left);
    Cdx_MarkDirty(tree->file, left);
    return 0;
  }
  size_t cut = CdxTree_BalancedCut(tree, *left);
  if (cut == 0 || cut >= left->Count()) cut = leftCount;
  CdxTree_MoveTail(left, cut, right);
  CdxTree_SetMax(parent, li, *left);
  CdxTree_SetMax(parent, li + 1, *right);
  Cdx_MarkDirty(tree->file, left);
  Cdx_MarkDirty(tree->file, right);
  return 0;
}

int CdxTree_FixRoot(CdxTree *tree, CdxNode *node, bool atEnd) {
  for (int guard = 0; guard < CDX_MAX_DEPTH; ++guard) {
    if (!CdxNode_Fits(*node, tree->shape)) {
      CdxNode *sib = CdxTree_Split(tree, node, atEnd);
      if (!sib) return e4index;
      CdxNode *root = Cdx_NewNode(tree->file, tree->shape, CDX_ATTR_ROOT);
      if (!root) return e4index;
      node->attributes &= ~unsigned(CDX_ATTR_ROOT);
      sib->attributes &= ~unsigned(CDX_ATTR_ROOT);
      CdxTree_InsertChildEntry(root, 0, *node);
      CdxTree_InsertChildEntry(root, 1, *sib);
      tree->root = root->offset;
      Cdx_SetWord(tree->file, tree->header, tree->root);
      return 0;
    }
    if (!node->IsLeaf() && node->Count() == 0) {
      node->attributes = CDX_ATTR_ROOT | CDX_ATTR_LEAF;
      node->left = node->right = CDX_NONE;
      Cdx_MarkDirty(tree->file, node);
      return 0;
    }
    if (!node->IsLeaf() && node->Count() == 1) {
      CdxNode *child = CdxTree_Node(tree, node->children[0]);
      if (!child) return e4index;
      Cdx_FreeNode(tree->file, node);
      child->attributes |= CDX_ATTR_ROOT;
      child->left = child->right = CDX_NONE;
      Cdx_MarkDirty(tree->file, child);
      tree->root = child->offset;
      Cdx_SetWord(tree->file, tree->header, tree->root);
      node = child;
      continue;
    }
    return 0;
  }
  return e4index;
}

// After node (the last of path's children) changed: splits, removals,
// joins and parents' highest keys, up to where nothing changes.
int CdxTree_Propagate(CdxTree *tree, std::vector<PathStep> &path, CdxNode *node,
                      bool atEnd, bool removing) {
  for (size_t level = path.size(); level-- > 0;) {
    CdxNode *parent = path[level].node;
    size_t i = path[level].index;
    bool changed = false;
    if (node->Count() == 0) {
      CdxTree_Unlink(tree, node);
      Cdx_FreeNode(tree->file, node);
      CdxTree_EraseEntry(tree, parent, i);
      changed = true;
    } else if (!CdxNode_Fits(*node, tree->shape)) {
      CdxNode *sib = CdxTree_Split(tree, node, atEnd);
      if (!sib) return e4index;
      CdxTree_SetMax(parent, i, *node);
      CdxTree_InsertChildEntry(parent, i + 1, *sib);
      atEnd = atEnd && i + 2 == parent->Count();
      changed = true;
    } else if (removing && parent->Count() > 1 &&
               CdxTree_Underflows(tree, *node)) {
      size_t j = i + 1 < parent->Count() ? i + 1 : i - 1;
      CdxNode *other = CdxTree_Node(tree, parent->children[j]);
      if (!other || other->IsLeaf() != node->IsLeaf()) return e4index;
      int rc = j > i ? CdxTree_Join(tree, parent, i, node, other)
                     : CdxTree_Join(tree, parent, j, other, node);
      if (rc != 0) return rc;
      changed = true;
    } else if (CdxTree_MaxDiffers(*parent, i, *node)) {
      CdxTree_SetMax(parent, i, *node);
      changed = true;
    }
    if (!changed) return 0;
    Cdx_MarkDirty(tree->file, parent);
    node = parent;
  }
  return CdxTree_FixRoot(tree, node, atEnd);
}

}  // namespace

int CdxTree_LowerBound(CdxTree *tree, const char *key, uint32_t recNo,
                       CdxPos *pos) {
  CdxNode *leaf = CdxTree_Descend(tree, key, recNo, nullptr);
  if (!leaf) return e4index;
  pos->leaf = leaf->offset;
  pos->index = CdxTree_LowerIndex(*leaf, key, recNo);
  return CdxTree_Settle(tree, pos);
}

int CdxTree_First(CdxTree *tree, CdxPos *pos) {
  CdxNode *node = CdxTree_Node(tree, tree->root);
  for (int depth = 0; node && !node->IsLeaf(); ++depth) {
    if (node->Count() == 0 || depth > CDX_MAX_DEPTH) return e4index;
    node = CdxTree_Node(tree, node->children[0]);
  }
  if (!node) return e4index;
  pos->leaf = node->offset;
  pos->index = 0;
  return CdxTree_Settle(tree, pos);
}

int CdxTree_Last(CdxTree *tree, CdxPos *pos) {
  CdxNode *node = CdxTree_Node(tree, tree->root);
  for (int depth = 0; node && !node->IsLeaf(); ++depth) {
    if (node->Count() == 0 || depth > CDX_MAX_DEPTH) return e4index;
    node = CdxTree_Node(tree, node->children[node->Count() - 1]);
  }
  if (!node) return e4index;
  pos->leaf = node->offset;
  pos->index = node->Count();
  return CdxTree_Prev(tree, pos);
}

int CdxTree_Next(CdxTree *tree, CdxPos *pos) {
  ++pos->index;
  return CdxTree_Settle(tree, pos);
}

int CdxTree_Prev(CdxTree *tree, CdxPos *pos) {
  CdxNode *leaf = CdxTree_Node(tree, pos->leaf);
  const CdxNode *passed = nullptr;  // the last leaf with entries left behind
  for (int hops = 0; leaf; ++hops) {
    if (!leaf->IsLeaf()) return e4index;
    if (passed && leaf->Count() > 0 && !CdxTree_Follows(*leaf, *passed))
      return e4index;
    if (pos->index > leaf->Count()) pos->index = leaf->Count();
    if (pos->index > 0) {
      --pos->index;
      return 0;
    }
    if (leaf->Count() > 0) passed = leaf;
    if (leaf->left == CDX_NONE) return r4eof;
    if (hops > kMaxSiblingHops) return e4index;
    pos->leaf = leaf->left;
    leaf = CdxTree_Node(tree, pos->leaf);
    if (leaf) pos->index = leaf->Count();
  }
  return e4index;
}

int CdxTree_Entry(CdxTree *tree, const CdxPos &pos, std::string *key,
                  uint32_t *recNo) {
  CdxNode *leaf = CdxTree_Node(tree, pos.leaf);
  if (!leaf || !leaf->IsLeaf()) return e4index;
  if (pos.index >= leaf->Count()) return r4eof;
  if (key) key->assign(leaf->KeyAt(pos.index), leaf->keyLength);
  *recNo = leaf->recNos[pos.index];
  return 0;
}

int CdxTree_Insert(CdxTree *tree, const char *key, uint32_t recNo) {
  std::vector<PathStep> path;
  CdxNode *leaf = CdxTree_Descend(tree, key, recNo, &path);
  if (!leaf) return e4index;
  size_t j = CdxTree_LowerIndex(*leaf, key, recNo);
  unsigned k = tree->shape.length;
  if (j < leaf->Count() &&
      Cdx_CompareEntry(leaf->KeyAt(j), leaf->recNos[j], key, recNo, k) == 0)
    return 0;
  leaf->keys.insert(j * k, key, k);
  leaf->recNos.insert(leaf->recNos.begin() + static_cast<long>(j), recNo);
  CdxLeaf_NoteInsert(leaf, tree->shape, j);
  Cdx_MarkDirty(tree->file, leaf);
  ++tree->version;
  bool atEnd = j + 1 == leaf->Count();
  for (const PathStep &step : path) {
    if (step.index + 1 != step.node->Count()) atEnd = false;
  }
  return CdxTree_Propagate(tree, path, leaf, atEnd, false);
}

int CdxTree_Remove(CdxTree *tree, const char *key, uint32_t recNo) {
  std::vector<PathStep> path;
  CdxNode *leaf = CdxTree_Descend(tree, key, recNo, &path);
  if (!leaf) return e4index;
  size_t j = CdxTree_LowerIndex(*leaf, key, recNo);
  if (j >= leaf->Count() ||
      Cdx_CompareEntry(leaf->KeyAt(j), leaf->recNos[j], key, recNo,
                       tree->shape.length) != 0)
    return r4eof;
  CdxTree_EraseEntry(tree, leaf, j);
  Cdx_MarkDirty(tree->file, leaf);
  ++tree->version;
  return CdxTree_Propagate(tree, path, leaf, false, true);
}
