// One tag's B-tree in a .cdx file: ordered entries (key, record number),
// incremental insert and removal with node splits, merges and
// redistribution, and positions for ordered walks. Searches and walks read
// the pages in place; a change rewrites the pages it touches in place, or
// (a split, a join, a new root) reshapes them in list form.
#ifndef QUORVANE_STORAGE_CDX_TREE_H
#define QUORVANE_STORAGE_CDX_TREE_H

#include "storage/cdx_file.h"
#include "storage/cdx_leaf.h"

#include <string>

// Deeper trees than this are taken for damage (a cycle).
enum { CDX_MAX_DEPTH = 32 };

struct CdxTree {
  CdxFile *file = nullptr;
  uint32_t header = 0;  // offset of the tag's 1024-byte header
  uint32_t root = CDX_NONE;
  CdxKeyShape shape;
  unsigned long version = 0;  // changes with every insert and removal
  // A leaf in list form, for walks backward (which cannot read a leaf's
  // keys from its end): the leaf and the file's change count it was taken
  // at, and where each entry's stored bytes begin.
  uint32_t backLeaf = CDX_NONE;
  uint64_t backStamp = 0;
  CdxEntries back;
  std::vector<uint16_t> backAt;
};

// A place in the tree: entry index of a leaf, and that entry as it was read
// (good while the file's change count is still stamp; 0: not read), so
// that the next step reads on from it.
struct CdxPos {
  uint32_t leaf = CDX_NONE;
  size_t index = 0;
  uint64_t stamp = 0;
  const unsigned char *page = nullptr;  // the leaf's bytes
  CdxLeafFormat format;                 // its widths
  size_t count = 0, low = 0;            // its entries, where they end
  size_t at = 0;  // where the entry's stored bytes begin in the leaf
  uint32_t recNo = 0;
  unsigned used = 0;  // key bytes before its trailing fill
  char key[CDX_KEY_BUFFER] = {};
};

// Results: 0, r4eof (no such entry), or e4index when the tree is damaged.

// The first entry not less than (key, recNo).
int CdxTree_LowerBound(CdxTree *tree, const char *key, uint32_t recNo,
                       CdxPos *pos);
int CdxTree_First(CdxTree *tree, CdxPos *pos);
int CdxTree_Last(CdxTree *tree, CdxPos *pos);
int CdxTree_Next(CdxTree *tree, CdxPos *pos);
int CdxTree_Prev(CdxTree *tree, CdxPos *pos);
// The entry at pos.
int CdxTree_Entry(CdxTree *tree, const CdxPos &pos, std::string *key,
                  uint32_t *recNo);

// Adds the entry (0; also when it is there already).
int CdxTree_Insert(CdxTree *tree, const char *key, uint32_t recNo);
// Removes the entry (0, or r4eof when it is not there).
int CdxTree_Remove(CdxTree *tree, const char *key, uint32_t recNo);

#endif
