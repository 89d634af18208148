// Inserts and removals that reshape a tree: a leaf split or joined with a
// neighbour, an interior node that overflows or empties, a new root or one
// handed down. The nodes on the way are taken in list form, changed, and
// written back into their pages at the end; a change that finds damage
// leaves every page as it was.
#ifndef QUORVANE_STORAGE_CDX_RESHAPE_H
#define QUORVANE_STORAGE_CDX_RESHAPE_H

#include "storage/cdx_tree.h"

// As CdxTree_Insert and CdxTree_Remove, for any change.
int CdxReshape_Insert(CdxTree *tree, const char *key, uint32_t recNo);
int CdxReshape_Remove(CdxTree *tree, const char *key, uint32_t recNo);

#endif
