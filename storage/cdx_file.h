// The .cdx file as pages: decoded nodes cached in memory, written back at
// the end of each change (Cdx_Flush), the free page list whose head is in
// the file header, and counters of the page reads and writes.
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

enum { CDX_RAW_BLOCK = 4096, CDX_RAW_BLOCKS = 2048 };

// Page I/O since the process started (all index files together).
struct CdxIoCounters {
  uint64_t pageReads = 0;
  uint64_t pageWrites = 0;
  uint64_t nodeVisits = 0;  // nodes looked at, cached or not
};
CdxIoCounters &Cdx_Counters();

struct CdxFile {
  OsFile os;
  uint64_t size = 0;             // bytes, pages appended but not yet written
  uint32_t freeHead = CDX_NONE;  // file header bytes 4-7
  // Pages this handle freed, last freed last, each with the list head it
  // was chained to. Only these are handed out again: a list the file came
  // with may name a live page (a damaged head or link), so new pages for
  // it are appended instead, which the format allows.
  std::vector<std::pair<uint32_t, uint32_t>> freedHere;
  bool failed = false;            // a write failed or damage was found
  size_t cacheLimit = 64u << 20;  // bytes of decoded nodes kept
  size_t cacheBytes = 0;          // about what the cached nodes take
  std::unordered_map<uint32_t, std::unique_ptr<CdxNode>> nodes;
  // The nodes looked up last, by page number modulo its size (offset
  // CDX_NONE: empty): a descent or a walk finds its nodes here without
  // hashing. Every node that leaves the cache leaves this too. It grows
  // with the file, from 64 slots to 4096.
  struct Recent {
    uint32_t offset = CDX_NONE;
    CdxNode *node = nullptr;
  };
  std::vector<Recent> recent = std::vector<Recent>(64);
  // Pages read ahead: a node that is not cached is read with the block of
  // CDX_RAW_BLOCK bytes around it (one call into the system for eight
  // pages), which is kept, by block number, until each of its pages was
  // decoded or written; with CDX_RAW_BLOCKS kept, one goes for each new one.
  struct RawBlock {
    std::vector<unsigned char> bytes;
    unsigned decoded = 0;  // bit i: page i of the block was decoded
  };
  std::unordered_map<uint32_t, RawBlock> rawBlocks;
  std::vector<uint32_t> dirtyNodes;           // offsets, for the flush
  std::map<uint64_t, uint32_t> pendingWords;  // header fields to write
};

// Marks a cached node as changed, to be written at the next flush.
void Cdx_MarkDirty(CdxFile *file, CdxNode *node);

// Whether offset can be a node page of this file (a multiple of 512, not
// the file header, inside the file).
bool Cdx_ValidPage(const CdxFile *file, uint32_t offset);

// The node at offset, decoded for this key shape; null (and file->failed)
// when the page is outside the file or is not a valid node.
CdxNode *Cdx_Node(CdxFile *file, uint32_t offset, const CdxKeyShape &shape);

// A new empty node with the given attributes, on a page this handle freed
// or at the end of the file; marked dirty.
CdxNode *Cdx_NewNode(CdxFile *file, const CdxKeyShape &shape,
                     unsigned attributes);

// Returns a node's page to the free list; the node is gone afterwards.
void Cdx_FreeNode(CdxFile *file, CdxNode *node);

// Queues a 32-bit little-endian header field for the next flush.
void Cdx_SetWord(CdxFile *file, uint64_t offset, uint32_t value);

// Writes every dirty node and queued field, then trims the cache. False
// when a write failed.
bool Cdx_Flush(CdxFile *file);

// Keeps the cache within its limit (clean nodes only, leaves first). Only
// between operations: it invalidates node pointers.
void Cdx_Trim(CdxFile *file);

// Forgets every cached node (after the file was rewritten).
void Cdx_DropCache(CdxFile *file);

// Reads raw bytes, counting pages.
bool Cdx_Read(CdxFile *file, uint64_t offset, void *buffer, size_t size);
bool Cdx_Write(CdxFile *file, uint64_t offset, const void *buffer, size_t size);

#endif
