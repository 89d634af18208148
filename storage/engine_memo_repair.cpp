// d4memoRepair: a memo file that cannot be used (emptied, cut below its
// 512-byte header, a block size of 0) is put right for a caller that asks.
// The damaged file is first copied beside the table under NAME.FPT.damaged
// (NAME.FPT.damaged2 and so on when that name is taken), never deleted or
// overwritten. The new memo file keeps every memo the old one holds that
// reads at a block size of 512, at the same block, under a new header; the
// records whose memos cannot be read that way have their memo pointers
// cleared. The new file is written under NAME.FR$ and put in place in one
// step before any record is changed, so a crash leaves either the old file
// or the new one, with every pointer reading a memo or reading empty.
#include "storage/engine_internal.h"

#include "storage/byte_order.h"
#include "storage/fpt_format.h"

#include <cstring>

namespace {
const uint32_t kHeaderSize = FPT_HEADER_SIZE;
const uint32_t kBlockSize = FPT_NEW_BLOCK_SIZE;
const uint32_t kMaxMemo = 64u * 1024 * 1024;

bool ReadWholeFile(const std::string &path, std::vector<unsigned char> *out,
                   bool *exists) {
  OsFile file;
  *exists = Os_Open(&file, path, OS_OPEN_READONLY);
  if (!*exists) return false;
  uint64_t size = 0;
  bool ok = Os_Size(&file, &size) && size < 0x7FFFFFFFu;
  if (ok) {
    out->resize(static_cast<size_t>(size));
    ok = size == 0 || Os_ReadAt(&file, 0, out->data(), out->size());
  }
  Os_Close(&file);
  return ok;
}

bool WriteNewFile(const std::string &path,
                  const std::vector<unsigned char> &bytes) {
  OsFile file;
  if (!Os_Open(&file, path, OS_CREATE_TRUNCATE)) return false;
  bool ok =
      (bytes.empty() || Os_WriteAt(&file, 0, bytes.data(), bytes.size())) &&
      Os_Sync(&file);
  Os_Close(&file);
  if (!ok) Os_Remove(path);
  return ok;
}

// Whether the memo file's header can be used as it is.
bool HeaderSound(const std::vector<unsigned char> &bytes) {
  if (bytes.size() < kHeaderSize) return false;
  return ((static_cast<uint32_t>(bytes[FPT_BLOCK_SIZE]) << 8) |
          bytes[FPT_BLOCK_SIZE + 1]) != 0;
}

// Whether the memo at block reads with a block size of 512.
bool ReadsAt512(const std::vector<unsigned char> &bytes, long block) {
  if (block <= 0) return true;  // no memo
  const uint64_t offset = static_cast<uint64_t>(block) * kBlockSize;
  if (offset < kHeaderSize || offset + FPT_MEMO_TEXT > bytes.size())
    return false;
  const uint32_t length =
      Bytes_GetBE32(&bytes[static_cast<size_t>(offset) + FPT_MEMO_LENGTH]);
  return length <= kMaxMemo && length <= bytes.size() - offset - FPT_MEMO_TEXT;
}

// A memo pointer to clear: where it stands in the table file.
struct Pointer {
  uint64_t offset;
  unsigned length;
};

// The new memo file: the old bytes under a sound header, or a bare header
// when not even the header was there.
std::vector<unsigned char> RepairedBytes(std::vector<unsigned char> bytes) {
  if (bytes.size() < kHeaderSize) return Memo_NewFileBytes();
  const uint64_t blocks = (bytes.size() + kBlockSize - 1) / kBlockSize;
  Bytes_PutBE32(&bytes[FPT_NEXT_FREE], static_cast<uint32_t>(blocks));
  bytes[FPT_NEXT_FREE + 4] = 0;  // the two bytes before the block size
  bytes[FPT_NEXT_FREE + 5] = 0;
  bytes[FPT_BLOCK_SIZE] = static_cast<unsigned char>(kBlockSize >> 8);
  bytes[FPT_BLOCK_SIZE + 1] = static_cast<unsigned char>(kBlockSize & 0xFF);
  return bytes;
}

// Opens the table without its index and lists the memo pointers that do
// not read in bytes. False when the table cannot be opened or has no memo
// fields.
bool UnreadablePointers(CODE4 *code, const char *name,
                        const std::vector<unsigned char> &bytes,
                        std::vector<Pointer> *clear) {
  const int autoOpen = code->autoOpen;
  code->autoOpen = 0;
  DATA4 *data = d4open(code, name);
  code->autoOpen = autoOpen;
  if (data == nullptr) return false;
  // A journal this open kept aside is told by the next d4open of the table.
  if (!data->journalKept.empty())
    code->state->keptJournals[data->paths.stem] = data->journalKept;
  bool ok = data->hasMemoFile;
  const uint32_t length = data->layout.recordLength;
  std::vector<unsigned char> record(length);
  for (uint32_t r = 1; ok && r <= data->diskCount; ++r) {
    if (!Table_ReadRecord(data, r, record.data())) {
      ok = false;
      break;
    }
    for (const FieldLayout &f : data->layout.fields) {
      if (f.type != 'M' || ReadsAt512(bytes, Memo_BlockOf(f, record.data())))
        continue;
      clear->push_back(Pointer{
          data->headerLength + static_cast<uint64_t>(r - 1) * length + f.offset,
          f.length});
    }
  }
  d4close(data);
  return ok;
}

bool ClearPointers(const std::string &dbf, const std::vector<Pointer> &clear) {
  if (clear.empty()) return true;
  OsFile file;
  if (!Os_Open(&file, dbf, OS_OPEN_READWRITE)) return false;
  bool ok = true;
  for (const Pointer &p : clear) {
    const std::vector<unsigned char> blanks(p.length, ' ');
    ok = ok && Os_WriteAt(&file, p.offset, blanks.data(), blanks.size());
  }
  ok = ok && Os_Sync(&file);
  Os_Close(&file);
  return ok;
}
}  // namespace

int d4memoRepair(CODE4 *code, const char *name, char *kept, unsigned keptSize) {
  if (kept != nullptr && keptSize > 0) kept[0] = '\0';
  if (!Code_IsLive(code) || name == nullptr) return e4param;
  const TablePaths paths = Table_FormPaths(name);
  std::vector<unsigned char> bytes;
  bool exists = false;
  if (!ReadWholeFile(paths.fpt, &bytes, &exists)) return exists ? e4read : 0;
  if (HeaderSound(bytes)) return r4success;
  std::vector<Pointer> clear;
  if (!UnreadablePointers(code, name, bytes, &clear)) return r4success;
  const std::string keptPath = Table_DamagedMemoPath(paths);
  if (!WriteNewFile(keptPath, bytes)) return e4write;
  const std::string &temporary = paths.memoRepair;
  if (!WriteNewFile(temporary, RepairedBytes(bytes))) return e4write;
  if (!Os_Replace(temporary, paths.fpt)) {
    Os_Remove(temporary);
    return e4write;
  }
  Os_SyncDirectory(paths.directory);
  if (!ClearPointers(paths.dbf, clear)) return e4write;
  if (kept != nullptr && keptSize > 0) {
    const size_t slash = keptPath.find_last_of("/\\");
    u4ncpy(kept,
           keptPath.c_str() + (slash == std::string::npos ? 0 : slash + 1),
           keptSize);
  }
  return 1;
}
