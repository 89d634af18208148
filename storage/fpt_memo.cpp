// The memo file (.fpt): a 512-byte header (next free block and block size,
// big-endian), then blocks; a memo starts on a block with an 8-byte block
// header (type, length) and may span the blocks after it.
//
// A changed memo always goes to new blocks at the end of the file, which
// are written (held in a run of appends, Os_HoldWrite; the header's
// next-free mark follows at the durability point) before the record that
// points at them is made durable; the blocks of the old version are never
// written over, so a cut
// before the durability point leaves the old record with its old memo
// (memo compression gives the space back).
#include "storage/engine_internal.h"

#include "storage/byte_order.h"
#include "storage/fpt_format.h"

#include <cstring>

namespace {
const uint32_t kHeaderSize = FPT_HEADER_SIZE;
const uint32_t kNewBlockSize = FPT_NEW_BLOCK_SIZE;
// The largest memo text the engine reads or writes.
const uint32_t kMaxMemo = 64u * 1024 * 1024;

uint64_t BlocksFor(uint64_t length, uint32_t blockSize) {
  return (length + FPT_MEMO_TEXT + blockSize - 1) / blockSize;
}

// The first block past the end of the file (and past the header): where new
// memos go. The header's next-free mark is not trusted for this: too low it
// would overwrite live memos, too high grow a sparse file.
uint64_t FreeBlock(uint64_t fileSize, uint32_t blockSize) {
  uint64_t end = fileSize < kHeaderSize ? kHeaderSize : fileSize;
  return (end + blockSize - 1) / blockSize;
}

std::vector<unsigned char> BlockImage(const std::string &text,
                                      uint32_t blockSize) {
  uint64_t blocks = BlocksFor(text.size(), blockSize);
  std::vector<unsigned char> out(static_cast<size_t>(blocks * blockSize), 0);
  Bytes_PutBE32(&out[FPT_MEMO_TYPE], FPT_TYPE_TEXT);
  Bytes_PutBE32(&out[FPT_MEMO_LENGTH], static_cast<uint32_t>(text.size()));
  std::memcpy(&out[FPT_MEMO_TEXT], text.data(), text.size());
  return out;
}

const size_t kMemoWindow = 256 * 1024;
const size_t kMemoJumpWindow = 4 * 1024;

// Reads from the memo file through the read-ahead window. Reads that go on
// from the window (memos in the order they were written, as a walk in
// record order meets them) fill a large window; a read elsewhere, as in a
// tag's order, fills a small one: a large one would mostly be thrown away
// at the next memo.
bool ReadFpt(DATA4 *data, uint64_t offset, void *out, size_t size) {
  std::vector<unsigned char> &cache = data->memoCache;
  if (offset >= data->memoCacheOffset &&
      offset + size <= data->memoCacheOffset + cache.size()) {
    std::memcpy(
        out, &cache[static_cast<size_t>(offset - data->memoCacheOffset)], size);
    return true;
  }
  const bool onward =
      !cache.empty() && offset >= data->memoCacheOffset &&
      offset - data->memoCacheOffset <= cache.size() + kMemoJumpWindow;
  const size_t window = onward ? kMemoWindow : kMemoJumpWindow;
  if (size > window / 2 || offset >= data->memoFileSize) {
    return Os_ReadAt(&data->fpt, offset, out, size);
  }
  // The window begins at the start of the block the read falls in: a
  // memo's text is read after its block header, and the header is often
  // read again (its length, then its text), which must not move the
  // window back and forth.
  uint64_t start = offset;
  const uint32_t bs = data->memoBlockSize;
  if (bs > 1 && bs <= kMemoJumpWindow) start -= offset % bs;
  if (start < kHeaderSize) start = offset;
  uint64_t end = start + window;
  if (end > data->memoFileSize) end = data->memoFileSize;
  if (offset + size > end) return false;
  cache.resize(static_cast<size_t>(end - start));
  if (!Os_ReadAt(&data->fpt, start, cache.data(), cache.size())) {
    cache.clear();
    return false;
  }
  data->memoCacheOffset = start;
  std::memcpy(out, cache.data() + (offset - start), size);
  return true;
}

// Length of the memo at block, or false when its header does not fit.
bool MemoLength(DATA4 *data, uint32_t block, uint32_t *length) {
  uint32_t bs = data->memoBlockSize;
  if (bs == 0 || block == 0) return false;
  uint64_t offset = static_cast<uint64_t>(block) * bs;
  if (offset < kHeaderSize || offset + FPT_MEMO_TEXT > data->memoFileSize)
    return false;
  unsigned char head[FPT_MEMO_TEXT];
  if (!ReadFpt(data, offset, head, sizeof head)) return false;
  uint32_t n = Bytes_GetBE32(head + FPT_MEMO_LENGTH);
  if (n > kMaxMemo || n > data->memoFileSize - offset - FPT_MEMO_TEXT)
    return false;
  *length = n;
  return true;
}
// A writer that was stopped may leave zeros reserved past the last memo
// (the file layer grows files in steps). When everything past the
// header's next-free block is zero, new memos may go there.
void ReclaimZeroTail(DATA4 *data, uint32_t nextFree) {
  uint32_t bs = data->memoBlockSize;
  if (bs == 0) return;
  uint64_t next = static_cast<uint64_t>(nextFree) * bs;
  if (next < kHeaderSize || next >= data->memoFileSize ||
      data->memoFileSize - next > 16u * 1024 * 1024) {
    return;
  }
  std::vector<unsigned char> tail(64 * 1024);
  for (uint64_t at = next; at < data->memoFileSize;) {
    size_t n = static_cast<size_t>(data->memoFileSize - at < tail.size()
                                       ? data->memoFileSize - at
                                       : tail.size());
    if (!Os_ReadAt(&data->fpt, at, tail.data(), n)) return;
    for (size_t i = 0; i < n; ++i) {
      if (tail[i] != 0) return;
    }
    at += n;
  }
  data->memoFileSize = next;
}
}  // namespace

std::vector<unsigned char> Memo_NewFileBytes() {
  std::vector<unsigned char> header(kHeaderSize, 0);
  Bytes_PutBE32(&header[FPT_NEXT_FREE], 1);  // block 0 is the header
  header[FPT_BLOCK_SIZE] = static_cast<unsigned char>(kNewBlockSize >> 8);
  header[FPT_BLOCK_SIZE + 1] = static_cast<unsigned char>(kNewBlockSize & 0xFF);
  return header;
}

void Memo_DropCache(DATA4 *data) {
  data->memoCache.clear();
  data->memoCacheOffset = 0;
}

bool Memo_OpenFile(DATA4 *data) {
  Memo_DropCache(data);
  if (!Os_Open(&data->fpt, data->paths.fpt, OS_OPEN_READWRITE) &&
      !Os_Open(&data->fpt, data->paths.fpt, OS_OPEN_READONLY)) {
    return false;
  }
  data->memoBlockSize = 0;
  if (!Os_Size(&data->fpt, &data->memoFileSize)) return false;
  unsigned char head[FPT_BLOCK_SIZE + 2];
  if (data->memoFileSize >= kHeaderSize &&
      Os_ReadAt(&data->fpt, 0, head, sizeof head)) {
    // A damaged header leaves the block size 0: memos read empty and
    // cannot be written.
    data->memoBlockSize = (static_cast<uint32_t>(head[FPT_BLOCK_SIZE]) << 8) |
                          head[FPT_BLOCK_SIZE + 1];
    ReclaimZeroTail(data, Bytes_GetBE32(head + FPT_NEXT_FREE));
  }
  return true;
}

long Memo_BlockOf(const FieldLayout &field, const unsigned char *record) {
  const unsigned char *p = record + field.offset;
  if (field.length == 4) {
    uint32_t v = Bytes_GetLE32(p);
    return v > 0x7FFFFFFFu ? -1 : static_cast<long>(v);
  }
  uint64_t value = 0;
  bool digits = false, done = false;
  for (unsigned i = 0; i < field.length; ++i) {
    unsigned char c = p[i];
    if (c == ' ' || c == 0) {
      if (digits) done = true;
      continue;
    }
    if (c < '0' || c > '9' || done) return -1;
    digits = true;
    value = value * 10 + static_cast<uint64_t>(c - '0');
    if (value > 0x7FFFFFFFu) return -1;
  }
  return static_cast<long>(value);
}

void Memo_SetBlock(const FieldLayout &field, unsigned char *record,
                   uint32_t block) {
  unsigned char *p = record + field.offset;
  if (field.length == 4) {
    for (int i = 0; i < 4; ++i) {
      p[i] = static_cast<unsigned char>((block >> (8 * i)) & 0xFF);
    }
    return;
  }
  std::memset(p, ' ', field.length);
  if (block == 0) return;
  // The number right-aligned in decimal digits (a written record takes one
  // for every memo: no formatted printing).
  char digits[10];
  unsigned n = 0;
  for (uint32_t v = block; v > 0; v /= 10) {
    digits[sizeof digits - 1 - n++] = static_cast<char>('0' + v % 10);
  }
  if (n > field.length) return;
  std::memcpy(p + field.length - n, digits + sizeof digits - n, n);
}

bool Memo_Read(DATA4 *data, uint32_t block, std::string *out) {
  out->clear();
  uint32_t length = 0;
  if (!MemoLength(data, block, &length)) return false;
  out->resize(length);
  if (length == 0) return true;
  uint64_t offset = static_cast<uint64_t>(block) * data->memoBlockSize + 8;
  if (!ReadFpt(data, offset, &(*out)[0], length)) {
    out->clear();
    return false;
  }
  return true;
}

void Memo_ClearPending(DATA4 *data) {
  for (auto &f : data->fields) {
    if (f->memoPending) {
      f->memoPending = false;
      std::string().swap(f->memoText);
    }
  }
}

int Memo_WritePending(DATA4 *data) {
  uint32_t bs = data->memoBlockSize;
  bool appended = false;
  uint64_t next = 0;
  for (auto &f : data->fields) {
    if (!f->memoPending) continue;
    const FieldLayout &layout = data->layout.fields[f->position];
    long oldBlock = Memo_BlockOf(layout, data->disk.data());
    uint32_t oldLength = 0;
    bool oldValid =
        oldBlock > 0 &&
        MemoLength(data, static_cast<uint32_t>(oldBlock), &oldLength);
    if (oldValid && oldLength == f->memoText.size()) {
      std::string old;
      if (Memo_Read(data, static_cast<uint32_t>(oldBlock), &old) &&
          old == f->memoText) {
        Memo_SetBlock(layout, data->record.data(),
                      static_cast<uint32_t>(oldBlock));
        continue;  // unchanged
      }
    }
    if (f->memoText.empty()) {
      Memo_SetBlock(layout, data->record.data(), 0);
      continue;
    }
    if (bs == 0 || f->memoText.size() > kMaxMemo) return e4memo;
    if (!appended) next = FreeBlock(data->memoFileSize, bs);
    if (next + BlocksFor(f->memoText.size(), bs) > 0x7FFFFFFFu) return e4memo;
    // The block header, the text and the zeros to the block's end, each
    // put in place by the file layer.
    const std::string &text = f->memoText;
    uint64_t size = BlocksFor(text.size(), bs) * bs;
    unsigned char head[FPT_MEMO_TEXT];
    Bytes_PutBE32(head + FPT_MEMO_TYPE, FPT_TYPE_TEXT);
    Bytes_PutBE32(head + FPT_MEMO_LENGTH, static_cast<uint32_t>(text.size()));
    const OsPart parts[] = {
        {head, sizeof head},
        {text.data(), text.size()},
        {nullptr, static_cast<size_t>(size) - sizeof head - text.size()}};
    Memo_DropCache(data);
    data->fptUnsynced = true;
    if (!Os_HoldWrite(&data->fpt, next * bs, parts, 3)) return e4write;
    uint64_t end = next * bs + size;
    if (end > data->memoFileSize) data->memoFileSize = end;
    Memo_SetBlock(layout, data->record.data(), static_cast<uint32_t>(next));
    next += size / bs;
    appended = true;
  }
  if (appended) data->memoNextDue = next;
  return r4success;
}

std::vector<unsigned char> Memo_BlockImage(const std::string &text,
                                           uint32_t blockSize) {
  return BlockImage(text, blockSize);
}

bool Memo_WriteNextFree(OsFile *file, uint64_t next) {
  unsigned char bytes[4];
  Bytes_PutBE32(bytes, static_cast<uint32_t>(next));
  return Os_WriteAt(file, FPT_NEXT_FREE, bytes, sizeof bytes);
}
