// Page access, the page cache and the free list of a .cdx file.
#include "storage/cdx_file.h"

#include "storage/byte_order.h"
#include "storage/change_board.h"
#include "storage/cdx_header.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// About what the cache's own bookkeeping adds to each entry.
const size_t kEntryOverhead = 64;
// Slots of recent at most: a million records' tree has about 40,000
// pages, of which the interior ones are a few thousand.
const size_t kMaxRecent = 16384;

size_t Cdx_BlockBytes() {
  return CDX_BLOCK + sizeof(CdxFile::Block) + kEntryOverhead;
}

// Puts a page in its slot; a leaf does not push out an interior node,
// which every descent through it needs again.
void Cdx_Remember(CdxFile *file, uint32_t offset, uint16_t shape,
                  const unsigned char *bytes) {
  CdxFile::Recent &slot = Cdx_RecentSlot(file, offset);
  if (CdxPage_IsLeaf(bytes) && slot.bytes != nullptr && slot.offset != offset &&
      !CdxPage_IsLeaf(slot.bytes))
    return;
  slot = CdxFile::Recent{offset, shape, bytes};
}

void Cdx_ForgetRecent(CdxFile *file, uint32_t offset) {
  CdxFile::Recent &slot = Cdx_RecentSlot(file, offset);
  if (slot.offset == offset) slot = CdxFile::Recent();
}

void Cdx_ClearRecent(CdxFile *file) {
  std::fill(file->recent.begin(), file->recent.end(), CdxFile::Recent());
}

// About one slot for every two pages of the file.
void Cdx_SizeRecent(CdxFile *file) {
  size_t slots = file->recent.size();
  if (slots >= kMaxRecent || file->size / CDX_PAGE <= 2 * slots) return;
  while (slots < kMaxRecent && file->size / CDX_PAGE > 2 * slots) slots *= 2;
  file->recent.assign(slots, CdxFile::Recent());
}

CdxNode *Cdx_Keep(CdxFile *file, std::unique_ptr<CdxNode> node) {
  Cdx_SizeRecent(file);
  CdxNode *raw = node.get();
  auto placed = file->nodes.try_emplace(raw->offset, nullptr);
  if (placed.second) file->cacheBytes += sizeof(CdxNode) + kEntryOverhead;
  placed.first->second = std::move(node);
  CdxKeyShape shape;
  shape.length = raw->keyLength;
  shape.character = raw->character;
  Cdx_ForgetRecent(file, raw->offset);
  Cdx_Remember(file, raw->offset, Cdx_ShapeCode(shape), raw->page);
  // The node's bytes stand for the page now, in canonical form where the
  // page was not: positions read from the page before may have moved.
  ++file->changes;
  return raw;
}

void Cdx_Forget(CdxFile *file, uint32_t offset) {
  Cdx_ForgetRecent(file, offset);
  auto it = file->nodes.find(offset);
  if (it == file->nodes.end()) return;
  file->cacheBytes -=
      std::min(file->cacheBytes, sizeof(CdxNode) + kEntryOverhead);
  file->nodes.erase(it);
  ++file->changes;
}

// The block that holds offset, made (nothing read yet) when it is not kept.
CdxFile::Block &Cdx_BlockOf(CdxFile *file, uint32_t offset) {
  const size_t b = offset / CDX_BLOCK;
  if (b >= file->blocks.size()) file->blocks.resize(b + 1);
  std::unique_ptr<CdxFile::Block> &block = file->blocks[b];
  if (!block) {
    Cdx_SizeRecent(file);
    block.reset(new CdxFile::Block);
    // Only the pages read are ever looked at (state).
    block->bytes.reset(new unsigned char[CDX_BLOCK]);
    file->cacheBytes += Cdx_BlockBytes();
    ++file->blocksKept;
  }
  return *block;
}

// Reads the page at offset into its block: with every page of the block
// inside the file when none of them was read yet (one call for up to
// CDX_BLOCK_PAGES pages), else alone (a block at the end of the file, or
// one written to in part).
bool Cdx_ReadIntoBlock(CdxFile *file, CdxFile::Block *block, uint32_t offset) {
  const uint64_t start = uint64_t(offset / CDX_BLOCK) * CDX_BLOCK;
  const size_t p = (offset % CDX_BLOCK) / CDX_PAGE;
  bool none = true;
  for (uint16_t s : block->state) none = none && s == CDX_PAGE_ABSENT;
  if (none) {
    uint64_t end = std::min<uint64_t>(start + CDX_BLOCK, file->size);
    size_t pages = static_cast<size_t>((end - start) / CDX_PAGE);
    if (pages > 1 &&
        Cdx_Read(file, start, block->bytes.get(), pages * CDX_PAGE)) {
      for (size_t i = 0; i < pages; ++i) block->state[i] = CDX_PAGE_UNCHECKED;
      return true;
    }
  }
  if (!Cdx_Read(file, offset, block->bytes.get() + p * CDX_PAGE, CDX_PAGE))
    return false;
  block->state[p] = CDX_PAGE_UNCHECKED;
  return true;
}

void Cdx_DropBlocks(CdxFile *file) {
  Cdx_ClearRecent(file);
  file->cacheBytes -=
      std::min(file->cacheBytes, file->blocksKept * Cdx_BlockBytes());
  file->blocks.clear();
  file->blocksKept = 0;
  ++file->changes;
}

// Gives the blocks kept the bytes a write put at [offset, offset + size):
// a page read before takes its part, a page not read yet is taken whole
// when the write covers it. Either is checked again before it is read.
void Cdx_WriteThrough(CdxFile *file, uint64_t offset, const void *buffer,
                      size_t size) {
  if (file->blocksKept == 0 || size == 0) return;
  const unsigned char *bytes = static_cast<const unsigned char *>(buffer);
  const uint64_t end = offset + size;
  uint64_t page = offset / CDX_PAGE * CDX_PAGE;
  for (; page < end; page += CDX_PAGE) {
    const uint64_t b = page / CDX_BLOCK;
    if (b >= file->blocks.size() || !file->blocks[b]) continue;
    CdxFile::Block &block = *file->blocks[b];
    const size_t p = (page % CDX_BLOCK) / CDX_PAGE;
    const uint64_t from = std::max(page, offset);
    const uint64_t to = std::min(page + CDX_PAGE, end);
    if (block.state[p] == CDX_PAGE_ABSENT &&
        (from != page || to != page + CDX_PAGE))
      continue;
    std::memcpy(block.bytes.get() + (from % CDX_BLOCK), bytes + (from - offset),
                static_cast<size_t>(to - from));
    block.state[p] = CDX_PAGE_UNCHECKED;
    Cdx_ForgetRecent(file, static_cast<uint32_t>(page));
  }
  ++file->changes;
}

}  // namespace

bool Cdx_Read(CdxFile *file, uint64_t offset, void *buffer, size_t size) {
  Cdx_Counters().pageReads += (size + CDX_PAGE - 1) / CDX_PAGE;
  return Os_ReadAt(&file->os, offset, buffer, size);
}

bool Cdx_Write(CdxFile *file, uint64_t offset, const void *buffer,
               size_t size) {
  Cdx_Counters().pageWrites += (size + CDX_PAGE - 1) / CDX_PAGE;
  const bool written = Os_WriteAt(&file->os, offset, buffer, size);
  // Readers that rely on the board look at the mark again (a failed write
  // may have changed some of its bytes too).
  if (offset < CDX_HDR_MARK + 4 && offset + size > CDX_HDR_MARK)
    ChangeBoard_Tick(file->markSlot);
  if (!written) {
    // What the file holds there now is not known: read it again.
    Cdx_DropBlocks(file);
    file->failed = true;
    return false;
  }
  Cdx_WriteThrough(file, offset, buffer, size);
  return true;
}

bool Cdx_ValidPage(const CdxFile *file, uint32_t offset) {
  return offset != CDX_NONE && offset % CDX_PAGE == 0 &&
         offset >= CDX_HEADER_SIZE && uint64_t(offset) + CDX_PAGE <= file->size;
}

const unsigned char *Cdx_FindPage(CdxFile *file, uint32_t offset,
                                  const CdxKeyShape &shape) {
  const uint16_t code = Cdx_ShapeCode(shape);
  auto it = file->nodes.empty() ? file->nodes.end() : file->nodes.find(offset);
  if (it != file->nodes.end()) {
    const CdxNode &node = *it->second;
    if (node.keyLength != shape.length || node.character != shape.character) {
      file->failed = true;  // one page claimed by two differing tags
      return nullptr;
    }
    Cdx_Remember(file, offset, code, node.page);
    return node.page;
  }
  if (!Cdx_ValidPage(file, offset)) {
    file->failed = true;
    return nullptr;
  }
  CdxFile::Block &block = Cdx_BlockOf(file, offset);
  const size_t p = (offset % CDX_BLOCK) / CDX_PAGE;
  if (block.state[p] == CDX_PAGE_ABSENT &&
      !Cdx_ReadIntoBlock(file, &block, offset)) {
    file->failed = true;
    return nullptr;
  }
  const unsigned char *bytes = block.bytes.get() + p * CDX_PAGE;
  if (block.state[p] == CDX_PAGE_UNCHECKED) {
    if (!CdxPage_Check(bytes, shape)) {
      file->failed = true;
      return nullptr;
    }
    block.state[p] = code;
  } else if (block.state[p] != code) {
    file->failed = true;  // one page claimed by two differing tags
    return nullptr;
  }
  Cdx_Remember(file, offset, code, bytes);
  return bytes;
}

CdxNode *Cdx_Change(CdxFile *file, uint32_t offset, const CdxKeyShape &shape) {
  auto it = file->nodes.find(offset);
  if (it != file->nodes.end()) {
    CdxNode *node = it->second.get();
    if (node->keyLength != shape.length || node->character != shape.character) {
      file->failed = true;  // one page claimed by two differing tags
      return nullptr;
    }
    return node;
  }
  const unsigned char *bytes = Cdx_Page(file, offset, shape);
  if (bytes == nullptr) return nullptr;
  std::unique_ptr<CdxNode> node(new CdxNode);
  node->offset = offset;
  node->keyLength = shape.length;
  node->character = shape.character;
  node->canonical = CdxPage_Canonical(bytes, shape, node->page);
  if (!node->canonical) std::memcpy(node->page, bytes, CDX_PAGE);
  return Cdx_Keep(file, std::move(node));
}

void Cdx_MarkDirty(CdxFile *file, CdxNode *node) {
  ++file->changes;
  if (node->dirty) return;
  node->dirty = true;
  file->dirtyNodes.push_back(node->offset);
}

CdxNode *Cdx_NewNode(CdxFile *file, const CdxKeyShape &shape,
                     unsigned attributes) {
  uint32_t offset = CDX_NONE;
  if (!file->freedHere.empty()) {
    offset = file->freedHere.back().first;
    file->freeHead = file->freedHere.back().second;
    file->freedHere.pop_back();
    Cdx_SetWord(file, CDX_HDR_FREE, file->freeHead);
  }
  if (offset == CDX_NONE) {
    if (file->size + CDX_PAGE > 0xFFFFFE00u) {
      file->failed = true;
      return nullptr;
    }
    offset = static_cast<uint32_t>(file->size);
    file->size += CDX_PAGE;
  }
  std::unique_ptr<CdxNode> node(new CdxNode);
  node->offset = offset;
  node->keyLength = shape.length;
  node->character = shape.character;
  CdxPage_Encode(CdxEntries(), 0, 0, shape, attributes, CDX_NONE, CDX_NONE,
                 node->page);
  CdxNode *raw = Cdx_Keep(file, std::move(node));
  Cdx_MarkDirty(file, raw);
  return raw;
}

void Cdx_FreePage(CdxFile *file, uint32_t offset) {
  Cdx_Forget(file, offset);
  unsigned char page[CDX_PAGE];
  std::memset(page, 0, sizeof page);
  Bytes_PutLE32(page, file->freeHead);
  if (Cdx_Write(file, offset, page, sizeof page)) {
    file->freedHere.emplace_back(offset, file->freeHead);
    file->freeHead = offset;
    Cdx_SetWord(file, CDX_HDR_FREE, file->freeHead);
  }
}

void CdxNode_Encode(const CdxNode &node, const CdxKeyShape &shape,
                    unsigned char *page) {
  // A node that is not in canonical form could not be put in it when it
  // was taken from the file; only its header changed since.
  if (node.canonical || !CdxPage_Canonical(node.page, shape, page))
    std::memcpy(page, node.page, CDX_PAGE);
}

void Cdx_SetWord(CdxFile *file, uint64_t offset, uint32_t value) {
  file->pendingWords[offset] = value;
}

bool Cdx_Flush(CdxFile *file) {
  bool ok = true;
  // Pages in offset order, so appended pages extend the file in turn, and
  // each run of neighbouring pages goes out in one write (up to
  // kFlushRunPages): the same bytes as page by page, in fewer calls.
  const size_t kFlushRunPages = 64;
  std::sort(file->dirtyNodes.begin(), file->dirtyNodes.end());
  file->dirtyNodes.erase(
      std::unique(file->dirtyNodes.begin(), file->dirtyNodes.end()),
      file->dirtyNodes.end());
  std::vector<unsigned char> run;
  uint32_t runStart = CDX_NONE;
  auto writeRun = [&]() {
    if (!run.empty() && !Cdx_Write(file, runStart, run.data(), run.size()))
      ok = false;
    run.clear();
  };
  for (uint32_t offset : file->dirtyNodes) {
    auto it = file->nodes.find(offset);
    if (it == file->nodes.end() || !it->second->dirty) continue;  // freed
    CdxNode *node = it->second.get();
    if (run.empty() || run.size() >= kFlushRunPages * CDX_PAGE ||
        uint64_t(runStart) + run.size() != node->offset) {
      writeRun();
      runStart = node->offset;
    }
    CdxKeyShape shape;
    shape.length = node->keyLength;
    shape.character = node->character;
    size_t at = run.size();
    run.resize(at + CDX_PAGE);
    CdxNode_Encode(*node, shape, run.data() + at);
    node->dirty = false;
  }
  writeRun();
  file->dirtyNodes.clear();
  for (auto &word : file->pendingWords) {
    unsigned char bytes[4];
    Bytes_PutLE32(bytes, word.second);
    if (!Cdx_Write(file, word.first, bytes, sizeof bytes)) ok = false;
  }
  file->pendingWords.clear();
  Cdx_Trim(file);
  return ok;
}

void Cdx_Trim(CdxFile *file) {
  if (file->cacheBytes <= file->cacheLimit) return;
  Cdx_ClearRecent(file);
  ++file->changes;
  // Leaves go first: the interior levels are few and every walk from the
  // root needs them. A block goes with the leaves when no page of it was
  // checked as an interior node.
  const size_t nodeBytes = sizeof(CdxNode) + kEntryOverhead;
  for (int pass = 0; pass < 2; ++pass) {
    for (auto it = file->nodes.begin(); it != file->nodes.end();) {
      const CdxNode &node = *it->second;
      if (!node.dirty && (pass == 1 || CdxPage_IsLeaf(node.page))) {
        file->cacheBytes -= std::min(file->cacheBytes, nodeBytes);
        it = file->nodes.erase(it);
      } else {
        ++it;
      }
    }
    for (std::unique_ptr<CdxFile::Block> &block : file->blocks) {
      if (!block) continue;
      bool interior = false;
      for (size_t p = 0; pass == 0 && p < CDX_BLOCK_PAGES; ++p) {
        interior =
            interior || (block->state[p] > CDX_PAGE_UNCHECKED &&
                         !CdxPage_IsLeaf(block->bytes.get() + p * CDX_PAGE));
      }
      if (interior) continue;
      file->cacheBytes -= std::min(file->cacheBytes, Cdx_BlockBytes());
      block.reset();
      --file->blocksKept;
    }
    if (file->cacheBytes <= file->cacheLimit / 2) return;
  }
}

void Cdx_DropCache(CdxFile *file) {
  file->freedHere.clear();
  Cdx_ClearRecent(file);
  file->blocks.clear();
  file->blocksKept = 0;
  file->nodes.clear();
  file->cacheBytes = 0;
  file->dirtyNodes.clear();
  file->pendingWords.clear();
  ++file->changes;
}
