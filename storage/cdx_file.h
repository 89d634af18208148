// The .cdx file as pages: blocks of pages read ahead and kept as they are
// on disk, which every search and walk reads in place; the pages this
// handle changes, each a node of its own written back at the end of each
// change (Cdx_Flush); the free page list whose head is in the file header;
// and counters of the page reads and writes.
//
// A page is read only after it passed CdxPage_Check for the key shape it is
// read with; a page checked for one shape and asked for with another (one
// page claimed by two differing tags) is damage.
//
// A page is handed out again only when this handle freed it: nothing read
// from the file can make a live node or header page a new node.
#ifndef QUORVANE_STORAGE_CDX_FILE_H
#define QUORVANE_STORAGE_CDX_FILE_H

#include "storage/cdx_node.h"
#include "storage/osfile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// Bytes read ahead in one call into the system: 32 pages.
enum { CDX_BLOCK = 16384, CDX_BLOCK_PAGES = CDX_BLOCK / CDX_PAGE };

// Page I/O since the process started (all index files together).
struct CdxIoCounters {
  uint64_t pageReads = 0;
  uint64_t pageWrites = 0;
  uint64_t nodeVisits = 0;  // nodes looked at, cached or not
};
inline CdxIoCounters &Cdx_Counters() {
  static CdxIoCounters counters;
  return counters;
}

// A page this handle changes: its bytes, in canonical form unless the page
// came from the file packed tighter than that form allows (then only a
// reshape, which splits it, changes its entries).
struct CdxNode {
  uint32_t offset = CDX_NONE;
  unsigned keyLength = 0;
  bool character = true;  // the key shape it belongs to
  bool dirty = false;
  bool canonical = true;
  unsigned char page[CDX_PAGE] = {};
};

struct CdxFile {
  OsFile os;
  uint64_t size = 0;             // bytes, pages appended but not yet written
  uint32_t freeHead = CDX_NONE;  // file header bytes 4-7
  // Pages this handle freed, last freed last, each with the list head it
  // was chained to. Only these are handed out again: a list the file came
  // with may name a live page (a damaged head or link), so new pages for
  // it are appended instead, which the format allows.
  std::vector<std::pair<uint32_t, uint32_t>> freedHere;
  bool failed = false;  // a write failed or damage was found
  // The file's slot on the change board (change_board.h), ticked by every
  // write of the change mark's bytes; -1 when it has none.
  int markSlot = -1;
  size_t cacheLimit = 64u << 20;  // bytes of pages kept
  size_t cacheBytes = 0;          // about what the kept pages take
  // The pages being changed, by offset: they stand for the file's bytes
  // until they are written, and stay (clean) until the cache is trimmed.
  std::unordered_map<uint32_t, std::unique_ptr<CdxNode>> nodes;
  // Blocks read ahead, indexed by block number (null: not kept):
  // CDX_BLOCK bytes from that block's offset, and per page whether it was
  // read and what it was checked as. A write of this handle goes through to
  // the blocks it touches, so a block stays right until the cache is
  // trimmed or dropped.
  struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    uint16_t state[CDX_BLOCK_PAGES] = {};  // CDX_PAGE_ABSENT, ... a shape
  };
  std::vector<std::unique_ptr<Block>> blocks;
  size_t blocksKept = 0;
  // The pages looked up last, by page number modulo its size (offset
  // CDX_NONE: empty), each with the shape it was checked for: a descent or
  // a walk finds its pages here without hashing. Cleared whenever a page
  // it names leaves the cache or changes what it was checked as. It grows
  // with the file, from 64 slots to 16384.
  struct Recent {
    uint32_t offset = CDX_NONE;
    uint16_t shape = 0;
    const unsigned char *bytes = nullptr;
  };
  std::vector<Recent> recent = std::vector<Recent>(64);
  // Counts the changes to the kept pages, to their bytes or to where they
  // are kept: a page pointer, and what was read from the page, stay good
  // while this has not moved.
  uint64_t changes = 1;
  std::vector<uint32_t> dirtyNodes;           // offsets, for the flush
  std::map<uint64_t, uint32_t> pendingWords;  // header fields to write
};

// A block's page states besides the shape a page was checked for.
enum { CDX_PAGE_ABSENT = 0, CDX_PAGE_UNCHECKED = 1 };

// What a page checked for shape is marked with.
inline uint16_t Cdx_ShapeCode(const CdxKeyShape &shape) {
  return static_cast<uint16_t>(CDX_PAGE_UNCHECKED + 1 +
                               (shape.length << 1 | (shape.character ? 1 : 0)));
}

// The slot of recent for offset (its size is a power of two).
inline CdxFile::Recent &Cdx_RecentSlot(CdxFile *file, uint32_t offset) {
  return file->recent[(offset / CDX_PAGE) & (file->recent.size() - 1)];
}

// Whether offset can be a node page of this file (a multiple of 512, not
// the file header, inside the file).
bool Cdx_ValidPage(const CdxFile *file, uint32_t offset);

// The bytes of the node page at offset, checked for this key shape (a
// page being changed: as it stands); null (and file->failed) when the page
// is outside the file, cannot be read or is not a valid node of that
// shape. Valid until the cache is trimmed or dropped (Cdx_Trim, Cdx_Flush,
// Cdx_DropCache), which happens only between operations.
inline const unsigned char *Cdx_Page(CdxFile *file, uint32_t offset,
                                     const CdxKeyShape &shape);

// Cdx_Page's way when the page is not in its slot.
const unsigned char *Cdx_FindPage(CdxFile *file, uint32_t offset,
                                  const CdxKeyShape &shape);

inline const unsigned char *Cdx_Page(CdxFile *file, uint32_t offset,
                                     const CdxKeyShape &shape) {
  ++Cdx_Counters().nodeVisits;
  const CdxFile::Recent &slot = Cdx_RecentSlot(file, offset);
  if (slot.offset == offset && slot.shape == Cdx_ShapeCode(shape))
    return slot.bytes;
  return Cdx_FindPage(file, offset, shape);
}

// The node page at offset, to change: a node of its own made from the
// page (in canonical form where that fits); null as for Cdx_Page. Whoever
// changes its bytes calls Cdx_MarkDirty after.
CdxNode *Cdx_Change(CdxFile *file, uint32_t offset, const CdxKeyShape &shape);

// Marks a node as changed, to be written at the next flush.
void Cdx_MarkDirty(CdxFile *file, CdxNode *node);

// A new empty node with the given attributes, on a page this handle freed
// or at the end of the file; marked dirty.
CdxNode *Cdx_NewNode(CdxFile *file, const CdxKeyShape &shape,
                     unsigned attributes);

// Returns the page at offset to the free list; a node for it is gone.
void Cdx_FreePage(CdxFile *file, uint32_t offset);

// The node's bytes as a flush writes them.
void CdxNode_Encode(const CdxNode &node, const CdxKeyShape &shape,
                    unsigned char *page);

// Queues a 32-bit little-endian header field for the next flush.
void Cdx_SetWord(CdxFile *file, uint64_t offset, uint32_t value);

// Writes every dirty node and queued field, then trims the cache. False
// when a write failed.
bool Cdx_Flush(CdxFile *file);

// Keeps the cache within its limit (clean pages only, leaves first). Only
// between operations: it invalidates page and node pointers.
void Cdx_Trim(CdxFile *file);

// Forgets every kept page (after the file was rewritten).
void Cdx_DropCache(CdxFile *file);

// Reads raw bytes, counting pages.
bool Cdx_Read(CdxFile *file, uint64_t offset, void *buffer, size_t size);
// Writes raw bytes, counting pages; the blocks kept take the same bytes.
bool Cdx_Write(CdxFile *file, uint64_t offset, const void *buffer, size_t size);

#endif
