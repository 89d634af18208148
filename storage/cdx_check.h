// A structural check of a .cdx file, for tests and diagnosis: walks every
// tree and the free list and reports the first thing wrong.
#ifndef QUORVANE_STORAGE_CDX_CHECK_H
#define QUORVANE_STORAGE_CDX_CHECK_H

#include "storage/cdx_tree.h"
#include "storage/index.h"

#include <string>

// Access to the index module's trees.
CdxTree *Index_TagTree(TAG4 *tag);
CdxTree *Index_DirectoryTree(IndexFile *index);
CdxFile *Index_FileOf(IndexFile *index);

struct CdxTreeStats {
  size_t entries = 0;
  size_t leaves = 0;
  size_t interiors = 0;
  unsigned depth = 0;  // levels, the leaves included
};

// Checks one tree as written on disk (flush first): every node decodes
// and re-encodes to the same bytes (free space included), keys ascend by
// (key, record number) within and across leaves, each interior entry
// carries its child's highest entry, all leaves are at one depth, only
// the root is marked root and is the only node that may be empty, and the
// sibling links of every level run in order. Empty problem when sound.
std::string CdxCheck_Tree(CdxTree *tree, CdxTreeStats *stats,
                          std::vector<uint32_t> *pages);

// Checks the directory, every tag and the free list, and that every page
// of the file belongs to exactly one of them (or is a header page).
std::string CdxCheck_Index(IndexFile *index);

#endif
