// Reshaping changes of a tag's B-tree, on its nodes in list form.
//
// The tree's invariants are cdx_tree.cpp's; this file restores them after a
// change that a node cannot take in place:
//  - a node that holds too much is split in two, the new right part linked
//    in after it and given an entry in the parent (a root that splits gets
//    a new root above it);
//  - a node that loses its last entry is unlinked and freed, and one that
//    holds too little is joined with a neighbour under the same parent: one
//    node when both fit in one, else the entries shared out evenly;
//  - a parent's entry for a child whose highest entry changed takes it, up
//    to where nothing changes;
//  - a root with one child hands the root over to it; an interior root
//    left with no child becomes an empty leaf.
//
// Every node an operation touches is taken out of its page once (a
// CdxWork), changed there, and written back when the operation is done
// (Reshape_Commit): entries re-encoded, or the header alone where only its
// links or attributes changed (a page from another writer, packed tighter
// than this engine would, keeps its bytes). Nothing is written when the
// operation finds damage, and a node that would not fit its page is damage.
#include "storage/cdx_reshape.h"

#include "storage/byte_order.h"
#include "storage/cdx_header.h"
#include "storage/engine.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

struct CdxWork {
  uint32_t offset = CDX_NONE;
  unsigned attributes = 0;
  uint32_t left = CDX_NONE, right = CDX_NONE;
  CdxEntries entries;
  bool changed = false;   // entries (or the kind of node) changed
  bool relinked = false;  // attributes or sibling links changed
  bool freed = false;

  size_t Count() const { return entries.Count(); }
  bool IsLeaf() const { return (attributes & CDX_ATTR_LEAF) != 0; }
};

// One operation's nodes, and the root it leaves.
struct Reshape {
  CdxTree *tree = nullptr;
  unsigned k = 0;
  std::vector<std::unique_ptr<CdxWork>> nodes;
  uint32_t root = CDX_NONE;
};

struct PathStep {
  CdxWork *node;
  size_t index;
};

const char *KeyAt(const Reshape &op, const CdxWork &node, size_t i) {
  return node.entries.keys.data() + i * op.k;
}

// The node at offset (null when its page cannot be read).
CdxWork *Reshape_Node(Reshape *op, uint32_t offset) {
  for (auto &node : op->nodes) {
    if (node->offset == offset) return node->freed ? nullptr : node.get();
  }
  const unsigned char *page = Cdx_Page(op->tree->file, offset, op->tree->shape);
  if (page == nullptr) return nullptr;
  std::unique_ptr<CdxWork> node(new CdxWork);
  node->offset = offset;
  node->attributes = CdxPage_Attributes(page);
  node->left = CdxPage_Left(page);
  node->right = CdxPage_Right(page);
  CdxPage_Decode(page, op->tree->shape, &node->entries);
  op->nodes.push_back(std::move(node));
  return op->nodes.back().get();
}

// A new empty node on a page of its own.
CdxWork *Reshape_New(Reshape *op, unsigned attributes) {
  CdxNode *page = Cdx_NewNode(op->tree->file, op->tree->shape, attributes);
  if (page == nullptr) return nullptr;
  std::unique_ptr<CdxWork> node(new CdxWork);
  node->offset = page->offset;
  node->attributes = attributes;
  node->changed = true;
  op->nodes.push_back(std::move(node));
  return op->nodes.back().get();
}

bool Reshape_Fits(const Reshape &op, const CdxWork &node) {
  if (node.IsLeaf())
    return CdxLeaf_Bytes(node.entries, op.tree->shape, 0, node.Count()) <=
           CDX_LEAF_SPACE;
  return node.Count() <= CdxInterior_Capacity(op.k);
}

// Writes the operation's nodes back: first checks that each fits.
int Reshape_Commit(Reshape *op) {
  CdxFile *file = op->tree->file;
  for (const auto &node : op->nodes) {
    if (!node->freed && node->changed && !Reshape_Fits(*op, *node))
      return e4index;
  }
  for (const auto &work : op->nodes) {
    if (work->freed || (!work->changed && !work->relinked)) continue;
    CdxNode *node = Cdx_Change(file, work->offset, op->tree->shape);
    if (node == nullptr) return e4index;
    if (work->changed) {
      CdxPage_Encode(work->entries, 0, work->Count(), op->tree->shape,
                     work->attributes, work->left, work->right, node->page);
      node->canonical = true;
    } else {
      Bytes_PutLE16(node->page + CDX_NODE_ATTRIBUTES, work->attributes);
      Bytes_PutLE32(node->page + CDX_NODE_LEFT, work->left);
      Bytes_PutLE32(node->page + CDX_NODE_RIGHT, work->right);
    }
    Cdx_MarkDirty(file, node);
  }
  // Freed last: a page freed here is not handed out again by this change.
  for (const auto &work : op->nodes) {
    if (work->freed) Cdx_FreePage(file, work->offset);
  }
  if (op->root != op->tree->root) {
    op->tree->root = op->root;
    Cdx_SetWord(file, op->tree->header, op->root);
  }
  return 0;
}

size_t Reshape_LowerIndex(const Reshape &op, const CdxWork &node,
                          const char *key, uint32_t recNo) {
  size_t lo = 0, hi = node.Count();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (Cdx_CompareEntry(KeyAt(op, node, mid), node.entries.recNos[mid], key,
                         recNo, op.k) < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return lo;
}

// Walks from the root to the leaf that holds (or would hold) the entry.
CdxWork *Reshape_Descend(Reshape *op, const char *key, uint32_t recNo,
                         std::vector<PathStep> *path) {
  CdxWork *node = Reshape_Node(op, op->root);
  int depth = 0;
  while (node && !node->IsLeaf()) {
    if (node->Count() == 0 || ++depth > CDX_MAX_DEPTH) return nullptr;
    size_t i = Reshape_LowerIndex(*op, *node, key, recNo);
    if (i == node->Count()) i = node->Count() - 1;
    path->push_back(PathStep{node, i});
    node = Reshape_Node(op, node->entries.children[i]);
  }
  return node;
}

void Reshape_SetMax(const Reshape &op, CdxWork *parent, size_t i,
                    const CdxWork &child) {
  size_t last = child.Count() - 1;
  std::memcpy(&parent->entries.keys[i * op.k], KeyAt(op, child, last), op.k);
  parent->entries.recNos[i] = child.entries.recNos[last];
  parent->changed = true;
}

bool Reshape_MaxDiffers(const Reshape &op, const CdxWork &parent, size_t i,
                        const CdxWork &child) {
  size_t last = child.Count() - 1;
  return Cdx_CompareEntry(KeyAt(op, parent, i), parent.entries.recNos[i],
                          KeyAt(op, child, last), child.entries.recNos[last],
                          op.k) != 0;
}

void Reshape_InsertChildEntry(const Reshape &op, CdxWork *parent, size_t i,
                              const CdxWork &child) {
  size_t last = child.Count() - 1;
  CdxEntries &e = parent->entries;
  e.keys.insert(i * op.k, KeyAt(op, child, last), op.k);
  e.recNos.insert(e.recNos.begin() + static_cast<long>(i),
                  child.entries.recNos[last]);
  e.children.insert(e.children.begin() + static_cast<long>(i), child.offset);
  parent->changed = true;
}

void Reshape_EraseEntry(const Reshape &op, CdxWork *node, size_t i) {
  CdxEntries &e = node->entries;
  e.keys.erase(i * op.k, op.k);
  e.recNos.erase(e.recNos.begin() + static_cast<long>(i));
  if (!node->IsLeaf())
    e.children.erase(e.children.begin() + static_cast<long>(i));
  node->changed = true;
}

// Moves entries [from, end) of a to the end of b.
void Reshape_MoveTail(const Reshape &op, CdxWork *a, size_t from, CdxWork *b) {
  CdxEntries &ea = a->entries, &eb = b->entries;
  eb.keys.append(ea.keys, from * op.k, std::string::npos);
  eb.recNos.insert(eb.recNos.end(), ea.recNos.begin() + static_cast<long>(from),
                   ea.recNos.end());
  if (!a->IsLeaf())
    eb.children.insert(eb.children.end(),
                       ea.children.begin() + static_cast<long>(from),
                       ea.children.end());
  ea.keys.resize(from * op.k);
  ea.recNos.resize(from);
  if (!a->IsLeaf()) ea.children.resize(from);
  a->changed = b->changed = true;
}

bool Reshape_Underflows(const Reshape &op, const CdxWork &node) {
  if (node.IsLeaf())
    return CdxLeaf_Bytes(node.entries, op.tree->shape, 0, node.Count()) * 3 <
           CDX_LEAF_SPACE;
  // A non-root interior node with one child is always joined: it adds a
  // level without splitting the keys.
  return node.Count() < 2 || node.Count() * 3 < CdxInterior_Capacity(op.k);
}

// Where to cut a node that holds too much so that both parts fit and
// weigh about the same.
size_t Reshape_BalancedCut(const Reshape &op, const CdxWork &node) {
  const CdxKeyShape &shape = op.tree->shape;
  const CdxEntries &e = node.entries;
  size_t n = node.Count();
  size_t k = n / 2;
  if (node.IsLeaf()) {
    size_t total = CdxLeaf_Bytes(e, shape, 0, n);
    size_t lo = 1, hi = n - 1;
    // The smallest cut whose left part weighs half or more.
    while (lo < hi) {
      size_t mid = (lo + hi) / 2;
      if (CdxLeaf_Bytes(e, shape, 0, mid) * 2 >= total) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    k = lo;
    while (k > 1 && CdxLeaf_Bytes(e, shape, 0, k) > CDX_LEAF_SPACE) --k;
    while (k + 1 < n && CdxLeaf_Bytes(e, shape, k, n) > CDX_LEAF_SPACE) ++k;
  }
  return std::max<size_t>(1, std::min(k, n - 1));
}

int Reshape_Unlink(Reshape *op, CdxWork *node) {
  if (node->left != CDX_NONE) {
    CdxWork *l = Reshape_Node(op, node->left);
    if (l) {
      l->right = node->right;
      l->relinked = true;
    }
  }
  if (node->right != CDX_NONE) {
    CdxWork *r = Reshape_Node(op, node->right);
    if (r) {
      r->left = node->left;
      r->relinked = true;
    }
  }
  return 0;
}

// Splits node; the new right part is returned (null on failure). atEnd:
// the entry that made it overflow was added at its end, as appends in key
// order do, so the full left part stays full.
CdxWork *Reshape_Split(Reshape *op, CdxWork *node, bool atEnd) {
  size_t n = node->Count();
  if (n < 2) return nullptr;
  size_t cut = n - 1;
  if (!atEnd || (node->IsLeaf() && CdxLeaf_Bytes(node->entries, op->tree->shape,
                                                 0, cut) > CDX_LEAF_SPACE))
    cut = Reshape_BalancedCut(*op, *node);
  CdxWork *sib = Reshape_New(op, node->attributes & ~unsigned(CDX_ATTR_ROOT));
  if (!sib) return nullptr;
  Reshape_MoveTail(*op, node, cut, sib);
  sib->left = node->offset;
  sib->right = node->right;
  if (node->right != CDX_NONE) {
    CdxWork *r = Reshape_Node(op, node->right);
    if (!r) return nullptr;
    r->left = sib->offset;
    r->relinked = true;
  }
  node->right = sib->offset;
  return sib;
}

// Joins an underfull node with its neighbour under the same parent. left
// is the parent's entry li, right its entry li + 1.
int Reshape_Join(Reshape *op, CdxWork *parent, size_t li, CdxWork *left,
                 CdxWork *right) {
  size_t leftCount = left->Count();
  Reshape_MoveTail(*op, right, 0, left);
  if (Reshape_Fits(*op, *left)) {
    left->right = right->right;
    if (right->right != CDX_NONE) {
      CdxWork *r = Reshape_Node(op, right->right);
      if (!r) return e4index;
      r->left = left->offset;
      r->relinked = true;
    }
    right->freed = true;
    Reshape_EraseEntry(*op, parent, li + 1);
    Reshape_SetMax(*op, parent, li, *left);
    return 0;
  }
  size_t cut = Reshape_BalancedCut(*op, *left);
  if (cut == 0 || cut >= left->Count()) cut = leftCount;
  Reshape_MoveTail(*op, left, cut, right);
  Reshape_SetMax(*op, parent, li, *left);
  Reshape_SetMax(*op, parent, li + 1, *right);
  return 0;
}

int Reshape_FixRoot(Reshape *op, CdxWork *node, bool atEnd) {
  for (int guard = 0; guard < CDX_MAX_DEPTH; ++guard) {
    if (!Reshape_Fits(*op, *node)) {
      CdxWork *sib = Reshape_Split(op, node, atEnd);
      if (!sib) return e4index;
      CdxWork *root = Reshape_New(op, CDX_ATTR_ROOT);
      if (!root) return e4index;
      node->attributes &= ~unsigned(CDX_ATTR_ROOT);
      sib->attributes &= ~unsigned(CDX_ATTR_ROOT);
      Reshape_InsertChildEntry(*op, root, 0, *node);
      Reshape_InsertChildEntry(*op, root, 1, *sib);
      op->root = root->offset;
      return 0;
    }
    if (!node->IsLeaf() && node->Count() == 0) {
      node->attributes = CDX_ATTR_ROOT | CDX_ATTR_LEAF;
      node->left = node->right = CDX_NONE;
      node->changed = true;
      return 0;
    }
    if (!node->IsLeaf() && node->Count() == 1) {
      CdxWork *child = Reshape_Node(op, node->entries.children[0]);
      if (!child) return e4index;
      node->freed = true;
      child->attributes |= CDX_ATTR_ROOT;
      child->left = child->right = CDX_NONE;
      child->relinked = true;
      op->root = child->offset;
      node = child;
      continue;
    }
    return 0;
  }
  return e4index;
}

// After node (the last of path's children) changed: splits, removals,
// joins and parents' highest keys, up to where nothing changes.
int Reshape_Propagate(Reshape *op, std::vector<PathStep> &path, CdxWork *node,
                      bool atEnd, bool removing) {
  for (size_t level = path.size(); level-- > 0;) {
    CdxWork *parent = path[level].node;
    size_t i = path[level].index;
    bool changed = false;
    if (node->Count() == 0) {
      Reshape_Unlink(op, node);
      node->freed = true;
      Reshape_EraseEntry(*op, parent, i);
      changed = true;
    } else if (!Reshape_Fits(*op, *node)) {
      CdxWork *sib = Reshape_Split(op, node, atEnd);
      if (!sib) return e4index;
      Reshape_SetMax(*op, parent, i, *node);
      Reshape_InsertChildEntry(*op, parent, i + 1, *sib);
      atEnd = atEnd && i + 2 == parent->Count();
      changed = true;
    } else if (removing && parent->Count() > 1 &&
               Reshape_Underflows(*op, *node)) {
      size_t j = i + 1 < parent->Count() ? i + 1 : i - 1;
      CdxWork *other = Reshape_Node(op, parent->entries.children[j]);
      if (!other || other == node || other->IsLeaf() != node->IsLeaf())
        return e4index;
      int rc = j > i ? Reshape_Join(op, parent, i, node, other)
                     : Reshape_Join(op, parent, j, other, node);
      if (rc != 0) return rc;
      changed = true;
    } else if (Reshape_MaxDiffers(*op, *parent, i, *node)) {
      Reshape_SetMax(*op, parent, i, *node);
      changed = true;
    }
    if (!changed) return 0;
    node = parent;
  }
  return Reshape_FixRoot(op, node, atEnd);
}

// Runs a change: finds the leaf, lets change do its part there, then
// restores the tree and writes it back.
template <typename Change>
int Reshape_Run(CdxTree *tree, const char *key, uint32_t recNo, Change change) {
  Reshape op;
  op.tree = tree;
  op.k = tree->shape.length;
  op.root = tree->root;
  std::vector<PathStep> path;
  CdxWork *leaf = Reshape_Descend(&op, key, recNo, &path);
  if (!leaf) return e4index;
  size_t j = Reshape_LowerIndex(op, *leaf, key, recNo);
  bool atEnd = false, removing = false;
  int rc = change(&op, leaf, j, &atEnd, &removing);
  if (rc != 0) return rc;
  ++tree->version;
  for (const PathStep &step : path) {
    if (step.index + 1 != step.node->Count()) atEnd = false;
  }
  rc = Reshape_Propagate(&op, path, leaf, atEnd, removing);
  if (rc != 0) return rc;
  return Reshape_Commit(&op);
}

}  // namespace

int CdxReshape_Insert(CdxTree *tree, const char *key, uint32_t recNo) {
  const int kThere = 1;
  int rc = Reshape_Run(
      tree, key, recNo,
      [&](Reshape *op, CdxWork *leaf, size_t j, bool *atEnd, bool *) {
        CdxEntries &e = leaf->entries;
        if (j < leaf->Count() &&
            Cdx_CompareEntry(KeyAt(*op, *leaf, j), e.recNos[j], key, recNo,
                             op->k) == 0)
          return kThere;
        e.keys.insert(j * op->k, key, op->k);
        e.recNos.insert(e.recNos.begin() + static_cast<long>(j), recNo);
        leaf->changed = true;
        *atEnd = j + 1 == leaf->Count();
        return 0;
      });
  return rc == kThere ? 0 : rc;
}

int CdxReshape_Remove(CdxTree *tree, const char *key, uint32_t recNo) {
  return Reshape_Run(
      tree, key, recNo,
      [&](Reshape *op, CdxWork *leaf, size_t j, bool *, bool *removing) {
        if (j >= leaf->Count() ||
            Cdx_CompareEntry(KeyAt(*op, *leaf, j), leaf->entries.recNos[j], key,
                             recNo, op->k) != 0)
          return static_cast<int>(r4eof);
        Reshape_EraseEntry(*op, leaf, j);
        *removing = true;
        return 0;
      });
}
