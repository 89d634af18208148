// Bulk building of a B-tree from sorted entries into a file image: full
// leaves left to right, then each interior level over the one below.
#ifndef QUORVANE_STORAGE_CDX_BUILD_H
#define QUORVANE_STORAGE_CDX_BUILD_H

#include "storage/cdx_node.h"

#include <cstdint>
#include <string>
#include <vector>

// Sorts entries by (key, record number); with unique, keeps the first
// entry of each key.
void CdxEntries_Sort(CdxEntries *entries, unsigned keyLength, bool unique);

// Appends the tree's pages to image (whose size is a multiple of 512) and
// returns the root's offset. firstPage, unless CDX_NONE, is a page already
// in the image that takes the first leaf.
uint32_t CdxBuild_Tree(std::vector<unsigned char> *image,
                       const CdxKeyShape &shape, const CdxEntries &entries,
                       uint32_t firstPage);

#endif
