// One tag's B-tree in a .cdx file: ordered entries (key, record number),
// incremental insert and removal with node splits, merges and
// redistribution, and positions for ordered walks.
#ifndef QUORVANE_STORAGE_CDX_TREE_H
#define QUORVANE_STORAGE_CDX_TREE_H

#include "storage/cdx_file.h"

#include <string>

// Deeper trees than this are taken for damage (a cycle).
enum { CDX_MAX_DEPTH = 32 };

struct CdxTree {
  CdxFile *file = nullptr;
  uint32_t header = 0;  // offset of the tag's 1024-byte header
  uint32_t root = CDX_NONE;
  CdxKeyShape shape;
  unsigned long version = 0;  // changes with every insert and removal
};

// A place in the tree: entry index of a leaf.
struct CdxPos {
  uint32_t leaf = CDX_NONE;
  size_t index = 0;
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
