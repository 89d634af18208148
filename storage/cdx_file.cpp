// Page access, the node cache and the free list of a .cdx file.
#include "storage/cdx_file.h"

#include "storage/byte_order.h"
#include "storage/cdx_header.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

CdxFile::Recent &Cdx_RecentSlot(CdxFile *file, uint32_t offset) {
  return file->recent[(offset / CDX_PAGE) % file->recent.size()];
}

// Puts node in its slot; a leaf does not push out an interior node, which
// every descent through it needs again.
void Cdx_Remember(CdxFile *file, CdxNode *node) {
  CdxFile::Recent &slot = Cdx_RecentSlot(file, node->offset);
  if (node->IsLeaf() && slot.node != nullptr && !slot.node->IsLeaf()) return;
  slot = CdxFile::Recent{node->offset, node};
}

void Cdx_ForgetRecent(CdxFile *file, uint32_t offset) {
  CdxFile::Recent &slot = Cdx_RecentSlot(file, offset);
  if (slot.offset == offset) slot = CdxFile::Recent();
}

void Cdx_ClearRecent(CdxFile *file) {
  std::fill(file->recent.begin(), file->recent.end(), CdxFile::Recent());
}

void Cdx_Forget(CdxFile *file, uint32_t offset) {
  Cdx_ForgetRecent(file, offset);
  auto it = file->nodes.find(offset);
  if (it == file->nodes.end()) return;
  file->cacheBytes -= std::min(file->cacheBytes, it->second->cacheBytes);
  file->nodes.erase(it);
}

// Adds a node to the cache, counting about the memory it takes.
CdxNode *Cdx_Keep(CdxFile *file, std::unique_ptr<CdxNode> node) {
  // About one slot for every two pages of the file.
  if (file->recent.size() < 4096 &&
      file->size / CDX_PAGE > 2 * file->recent.size()) {
    size_t slots = file->recent.size();
    while (slots < 4096 && file->size / CDX_PAGE > 2 * slots) slots *= 2;
    file->recent.assign(slots, CdxFile::Recent());
  }
  CdxNode *raw = node.get();
  raw->cacheBytes = sizeof(CdxNode) + 64 + raw->keys.size() +
                    4 * (raw->recNos.size() + raw->children.size());
  auto placed = file->nodes.try_emplace(raw->offset, nullptr);
  if (!placed.second) {
    CdxNode *old = placed.first->second.get();
    file->cacheBytes -= std::min(file->cacheBytes, old->cacheBytes);
  }
  placed.first->second = std::move(node);
  file->cacheBytes += raw->cacheBytes;
  CdxFile::Recent &slot = Cdx_RecentSlot(file, raw->offset);
  if (slot.offset == raw->offset) slot = CdxFile::Recent();
  Cdx_Remember(file, raw);
  return raw;
}

// The bytes of the node page at offset: in a block read ahead, or in the
// block around it (read and kept), or read alone into page where that
// block cannot be read (the end of the file); null when the page cannot be
// read. Valid until the next page operation; Cdx_PageDecoded then lets a
// block go once each of its pages was decoded.
const unsigned char *Cdx_PageBytes(CdxFile *file, uint32_t offset,
                                   unsigned char *page) {
  const uint32_t block = offset / CDX_RAW_BLOCK;
  auto it = file->rawBlocks.find(block);
  if (it == file->rawBlocks.end()) {
    // One block makes room for the next: clearing them all would read
    // again the blocks a run of seeks over a large file comes back to.
    if (file->rawBlocks.size() >= CDX_RAW_BLOCKS)
      file->rawBlocks.erase(file->rawBlocks.begin());
    CdxFile::RawBlock raw;
    raw.bytes.resize(CDX_RAW_BLOCK);
    if (!Cdx_Read(file, uint64_t(block) * CDX_RAW_BLOCK, raw.bytes.data(),
                  raw.bytes.size()))
      return Cdx_Read(file, offset, page, CDX_PAGE) ? page : nullptr;
    it = file->rawBlocks.emplace(block, std::move(raw)).first;
  }
  return it->second.bytes.data() + (offset % CDX_RAW_BLOCK);
}

void Cdx_PageDecoded(CdxFile *file, uint32_t offset) {
  const unsigned perBlock = CDX_RAW_BLOCK / CDX_PAGE;
  auto it = file->rawBlocks.find(offset / CDX_RAW_BLOCK);
  if (it == file->rawBlocks.end()) return;
  it->second.decoded |= 1u << ((offset % CDX_RAW_BLOCK) / CDX_PAGE);
  if (it->second.decoded == (1u << perBlock) - 1) file->rawBlocks.erase(it);
}

// Forgets the blocks read ahead that bytes [offset, offset + size) touch.
void Cdx_ForgetRaw(CdxFile *file, uint64_t offset, size_t size) {
  if (file->rawBlocks.empty() || size == 0) return;
  uint64_t first = offset / CDX_RAW_BLOCK;
  uint64_t last = (offset + size - 1) / CDX_RAW_BLOCK;
  if (last - first >= file->rawBlocks.size()) {
    file->rawBlocks.clear();
    return;
  }
  for (uint64_t b = first; b <= last; ++b)
    file->rawBlocks.erase(static_cast<uint32_t>(b));
}

}  // namespace

CdxIoCounters &Cdx_Counters() {
  static CdxIoCounters counters;
  return counters;
}

bool Cdx_Read(CdxFile *file, uint64_t offset, void *buffer, size_t size) {
  Cdx_Counters().pageReads += (size + CDX_PAGE - 1) / CDX_PAGE;
  return Os_ReadAt(&file->os, offset, buffer, size);
}

bool Cdx_Write(CdxFile *file, uint64_t offset, const void *buffer,
               size_t size) {
  Cdx_Counters().pageWrites += (size + CDX_PAGE - 1) / CDX_PAGE;
  Cdx_ForgetRaw(file, offset, size);
  if (!Os_WriteAt(&file->os, offset, buffer, size)) {
    file->failed = true;
    return false;
  }
  return true;
}

bool Cdx_ValidPage(const CdxFile *file, uint32_t offset) {
  return offset != CDX_NONE && offset % CDX_PAGE == 0 &&
         offset >= CDX_HEADER_SIZE && uint64_t(offset) + CDX_PAGE <= file->size;
}

CdxNode *Cdx_Node(CdxFile *file, uint32_t offset, const CdxKeyShape &shape) {
  ++Cdx_Counters().nodeVisits;
  CdxFile::Recent &slot = Cdx_RecentSlot(file, offset);
  CdxNode *cached = slot.offset == offset ? slot.node : nullptr;
  if (cached == nullptr) {
    auto it = file->nodes.find(offset);
    if (it != file->nodes.end()) {
      cached = it->second.get();
      Cdx_Remember(file, cached);
    }
  }
  if (cached != nullptr) {
    if (cached->keyLength != shape.length ||
        cached->character != shape.character) {
      file->failed = true;  // one page claimed by two differing tags
      return nullptr;
    }
    return cached;
  }
  if (!Cdx_ValidPage(file, offset)) {
    file->failed = true;
    return nullptr;
  }
  unsigned char page[CDX_PAGE];
  std::unique_ptr<CdxNode> node(new CdxNode);
  const unsigned char *bytes = Cdx_PageBytes(file, offset, page);
  if (bytes == nullptr || !CdxNode_Decode(bytes, shape, offset, node.get())) {
    file->failed = true;
    return nullptr;
  }
  Cdx_PageDecoded(file, offset);
  return Cdx_Keep(file, std::move(node));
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
  node->attributes = attributes;
  node->keyLength = shape.length;
  node->character = shape.character;
  CdxNode *raw = Cdx_Keep(file, std::move(node));
  Cdx_MarkDirty(file, raw);
  return raw;
}

void Cdx_FreeNode(CdxFile *file, CdxNode *node) {
  uint32_t offset = node->offset;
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

void Cdx_SetWord(CdxFile *file, uint64_t offset, uint32_t value) {
  file->pendingWords[offset] = value;
}

void Cdx_MarkDirty(CdxFile *file, CdxNode *node) {
  if (node->dirty) return;
  node->dirty = true;
  file->dirtyNodes.push_back(node->offset);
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
  // Clean leaves go first: the interior levels are few and every walk
  // from the root needs them.
  for (int pass = 0; pass < 2; ++pass) {
    for (auto it = file->nodes.begin(); it != file->nodes.end();) {
      const CdxNode &node = *it->second;
      if (!node.dirty && (pass == 1 || node.IsLeaf())) {
        file->cacheBytes -= std::min(file->cacheBytes, node.cacheBytes);
        Cdx_ForgetRecent(file, it->first);
        it = file->nodes.erase(it);
      } else {
        ++it;
      }
    }
    if (file->cacheBytes <= file->cacheLimit / 2) return;
  }
}

void Cdx_DropCache(CdxFile *file) {
  file->freedHere.clear();
  Cdx_ClearRecent(file);
  file->rawBlocks.clear();
  file->nodes.clear();
  file->cacheBytes = 0;
  file->dirtyNodes.clear();
  file->pendingWords.clear();
}
