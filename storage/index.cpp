// The structural compound index: the tag directory and one B-tree per tag
// in a FoxPro compact .cdx file, kept current record by record.
//
// The change mark (bytes 8-11 of the directory's header, which readers of
// the format ignore): kChangingMark while a handle is changing the index
// (set and flushed before its first change, until its clean close), any
// other value when it is sound. A clean close after a change writes a value
// the file never had just before (the one before the change plus one), and
// a rebuild at an open a fresh one: a handle that remembers the value it
// last read the index at sees, from one small read, whether another handle
// has changed the index since (Index_CheckView). Every write of the mark
// ticks the file's slot on the change board (change_board.h): while the
// slot has not moved since the last look, the look needs no read.
#include "storage/index.h"

#include "storage/byte_order.h"
#include "storage/cdx_build.h"
#include "storage/cdx_file.h"
#include "storage/cdx_header.h"
#include "storage/cdx_key.h"
#include "storage/cdx_tree.h"
#include "storage/change_board.h"
#include "storage/expr.h"
#include "storage/osfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// Tag directories larger than this are taken for damage.
const size_t kMaxTags = 256;
// The value of the "being changed" mark.
const uint32_t kChangingMark = 0x51564348u;  // "HCVQ"

// The clean mark after a change of an index whose clean mark was before.
uint32_t Index_NextMark(uint32_t before) {
  uint32_t next = before + 1;
  return next == kChangingMark ? next + 1 : next;
}

// A clean mark for an index whose mark before is unknown (a rebuild after a
// crash): one no handle can still remember, but by a chance of one in 2^32.
uint32_t Index_FreshMark() {
  static uint32_t counter = 0;
  uint64_t x =
      static_cast<uint64_t>(std::time(nullptr)) * 0x9E3779B97F4A7C15ull;
  x ^= static_cast<uint64_t>(std::clock()) << 17;
  x ^= ++counter * 0xBF58476D1CE4E5B9ull;
  x ^= static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&counter));
  x ^= x >> 31;
  uint32_t mark = static_cast<uint32_t>(x ^ (x >> 32));
  return mark == kChangingMark || mark == 0 ? 1 : mark;
}
// Changed pages written together once this many are waiting. A large
// tree's changes spread over all its leaves: a flush every few thousand
// changes would write nearly every leaf again each time. The cache's own
// limit (Index_Finish) flushes sooner where the nodes take more memory.
const size_t kFlushAfter = 65536;

}  // namespace

struct TAG4 {
  IndexFile *index = nullptr;
  std::string name;  // upper case, at most 10 characters
  std::unique_ptr<Expr> key, filter;
  bool unique = false;
  bool descending = false;
  CdxTree tree;
  // The last position handed out, so that the next step starts there.
  bool cached = false;
  CdxPos cachePos;
  std::string cacheKey;
  uint32_t cacheRecNo = 0;
  std::string stepKey;  // scratch for Tag_Step
  std::string seekKey;  // scratch for Tag_Seek
  unsigned long cacheVersion = 0;
};

struct IndexFile {
  std::string path;
  RecordLayout layout;
  CdxFile file;
  CdxTree directory;
  std::vector<std::unique_ptr<TAG4>> tags;
  bool marked = false;    // this handle set the mark on disk
  bool locked = false;    // this handle holds the liveness lock
  bool readOnly = false;  // the file could only be opened for reading
  bool damaged = false;   // damage found: keep the mark so the next open
                          // rebuilds
  // The change mark the file had when this handle last read the index
  // (its nodes and roots are the file's as of then), and the one its clean
  // close writes after a change.
  uint32_t seenMark = 0;
  uint32_t closeMark = 0;
  // The last look at the mark found it at seenMark after the file's slot
  // on the change board read quietCount: while the slot reads the same, no
  // handle has written the mark since, and the next look needs no read.
  bool quiet = false;
  uint64_t quietCount = 0;
};

namespace {

std::string Index_TagName(const char *name) {
  std::string n;
  for (size_t i = 0; name[i] != '\0' && i < 10; ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    n += c;
  }
  return n;
}

std::unique_ptr<TAG4> Index_MakeTag(IndexFile *index, const std::string &name,
                                    const std::string &keySource,
                                    const std::string &filterSource,
                                    bool unique, bool descending) {
  if (name.empty() || name.find(' ') != std::string::npos) return nullptr;
  std::unique_ptr<TAG4> tag(new TAG4);
  tag->index = index;
  tag->name = name;
  tag->key = Expr_Parse(keySource, index->layout);
  if (!tag->key) return nullptr;
  unsigned length = CdxKey_Length(*tag->key);
  if (length == 0) return nullptr;
  if (!filterSource.empty()) {
    tag->filter = Expr_Parse(filterSource, index->layout);
    if (!tag->filter || tag->filter->type != EXPR_LOGICAL) return nullptr;
  }
  if (keySource.size() + filterSource.size() + 2 > CDX_POOL_SIZE)
    return nullptr;
  tag->unique = unique;
  tag->descending = descending;
  tag->tree.file = &index->file;
  tag->tree.shape.length = length;
  tag->tree.shape.character = tag->key->type == EXPR_CHAR;
  return tag;
}

std::string Index_KeyOf(const TAG4 *tag, const unsigned char *record) {
  std::string key;
  CdxKey_Into(*tag->key, tag->tree.shape.length, record, &key);
  return key;
}

bool Index_Passes(const TAG4 *tag, const unsigned char *record) {
  return !tag->filter || Expr_Evaluate(*tag->filter, record).truth;
}

CdxHeader Index_TagHeader(const TAG4 *tag, uint32_t root) {
  CdxHeader h;
  h.root = root;
  h.keyLength = tag->tree.shape.length;
  h.options = CDX_TAG_OPTIONS | (tag->filter ? CDX_OPT_FOR : 0) |
              (tag->unique ? CDX_OPT_UNIQUE : 0);
  h.descending = tag->descending;
  h.keyExpression = tag->key->source;
  if (tag->filter) h.forExpression = tag->filter->source;
  return h;
}

// Writes the whole file afresh from the table's records: directory header
// at 0, directory leaf at 1024, the tag headers, then the trees.
bool Index_WriteImage(IndexFile *index, long recCount,
                      const RecordReader &read) {
  std::vector<CdxEntries> entries(index->tags.size());
  std::vector<unsigned char> record(index->layout.recordLength + 1, ' ');
  std::string scratch;
  for (long r = 1; r <= recCount; ++r) {
    if (!read(r, record.data())) return false;
    for (size_t t = 0; t < index->tags.size(); ++t) {
      const TAG4 *tag = index->tags[t].get();
      if (!Index_Passes(tag, record.data())) continue;
      CdxKey_Into(*tag->key, tag->tree.shape.length, record.data(), &scratch);
      entries[t].keys += scratch;
      entries[t].recNos.push_back(static_cast<uint32_t>(r));
    }
  }
  std::vector<unsigned char> image(
      CDX_HEADER_SIZE + CDX_PAGE + CDX_HEADER_SIZE * index->tags.size(), 0);
  CdxEntries directory;
  for (size_t t = 0; t < index->tags.size(); ++t) {
    TAG4 *tag = index->tags[t].get();
    CdxEntries_Sort(&entries[t], tag->tree.shape.length, tag->unique);
    uint32_t header =
        static_cast<uint32_t>(CDX_HEADER_SIZE + CDX_PAGE + t * CDX_HEADER_SIZE);
    uint32_t root =
        CdxBuild_Tree(&image, tag->tree.shape, entries[t], CDX_NONE);
    entries[t] = CdxEntries();
    if (image.size() > 0xFFFFF000u) return false;
    CdxHeader h = Index_TagHeader(tag, root);
    if (!CdxHeader_Encode(h, image.data() + header)) return false;
    tag->tree.header = header;
    tag->tree.root = root;
    tag->cached = false;
    ++tag->tree.version;
    directory.keys += CdxKey_FromText(tag->name, CDX_DIRECTORY_KEY_LENGTH);
    directory.recNos.push_back(header);
  }
  CdxEntries_Sort(&directory, CDX_DIRECTORY_KEY_LENGTH, true);
  CdxKeyShape dirShape;
  dirShape.length = CDX_DIRECTORY_KEY_LENGTH;
  uint32_t dirRoot =
      CdxBuild_Tree(&image, dirShape, directory, CDX_HEADER_SIZE);
  CdxHeader dh;
  dh.root = dirRoot;
  dh.mark = index->marked ? kChangingMark : 0;
  dh.keyLength = CDX_DIRECTORY_KEY_LENGTH;
  dh.options = CDX_DIRECTORY_OPTIONS;
  CdxHeader_Encode(dh, image.data());
  index->directory.file = &index->file;
  index->directory.header = 0;
  index->directory.root = dirRoot;
  index->directory.shape = dirShape;

  CdxFile &file = index->file;
  Cdx_DropCache(&file);
  file.freeHead = CDX_NONE;
  file.failed = false;
  if (!Cdx_Write(&file, 0, image.data(), image.size())) return false;
  uint64_t size = 0;
  if (Os_Size(&file.os, &size) && size > image.size() &&
      !Os_Truncate(&file.os, image.size()))
    return false;
  file.size = image.size();
  return true;
}

// Gives the opened file its slot on the change board.
void Index_AttachBoard(IndexFile *index) {
  std::string identity;
  if (Os_Identity(&index->file.os, &identity))
    index->file.markSlot = ChangeBoard_Slot(index->path, identity);
}

bool Index_WriteMark(IndexFile *index, uint32_t mark) {
  unsigned char bytes[4];
  Bytes_PutLE32(bytes, mark);
  return Cdx_Write(&index->file, CDX_HDR_MARK, bytes, sizeof bytes);
}

// Takes the liveness lock for a change or a rebuild; false when another
// live handle holds it (it is changing the table).
bool Index_Lock(IndexFile *index) {
  if (!index->locked) index->locked = Os_TryLock(&index->file.os);
  return index->locked;
}

void Index_Unlock(IndexFile *index) {
  if (!index->locked) return;
  Os_Unlock(&index->file.os);
  index->locked = false;
}

int Index_EnsureMarked(IndexFile *index) {
  if (index->marked) return 0;
  if (!Index_Lock(index)) return e4write;
  // A mark already set is a handle's that is gone without its clean close
  // (it held the lock while it was alive): its changes may be half in the
  // index, which must not be trusted after this handle's close either.
  // Another handle that changed the index since this one read it makes
  // this one read it again; one that no longer holds this handle's tags is
  // never written over, but rebuilt at the next open.
  unsigned char found[4] = {0, 0, 0, 0};
  const bool read = Cdx_Read(&index->file, CDX_HDR_MARK, found, sizeof found);
  const uint32_t mark = Bytes_GetLE32(found);
  const bool unsound = !read || mark == kChangingMark;
  if (unsound || (mark != index->seenMark && !Index_Reload(index)))
    index->damaged = true;
  index->closeMark = Index_NextMark(read ? mark : index->seenMark);
  if (!Index_WriteMark(index, kChangingMark) || !Os_Sync(&index->file.os))
    return e4write;
  index->marked = true;
  return 0;
}

// Ends a change: writes the changed pages; damage found on the way keeps
// the mark for the next open.
int Index_Finish(IndexFile *index, int rc) {
  if (rc == e4index) index->damaged = true;
  // Changed pages stay in memory for a while: the mark on disk makes a
  // crash before they are written a stale index, rebuilt at the next open.
  CdxFile &file = index->file;
  if ((file.dirtyNodes.size() >= kFlushAfter ||
       file.cacheBytes > file.cacheLimit) &&
      !Cdx_Flush(&file) && rc == 0)
    rc = e4write;
  if (index->file.failed && rc == 0) rc = e4index;
  return rc;
}

int Index_Add(TAG4 *tag, const std::string &key, uint32_t recNo) {
  if (tag->unique) {
    CdxPos pos;
    int rc = CdxTree_LowerBound(&tag->tree, key.data(), 0, &pos);
    if (rc == 0) {
      std::string found;
      uint32_t r = 0;
      rc = CdxTree_Entry(&tag->tree, pos, &found, &r);
      if (rc == 0 && found == key) return 0;
    }
    if (rc < 0) return rc;
  }
  return CdxTree_Insert(&tag->tree, key.data(), recNo);
}

int Index_Drop(TAG4 *tag, const std::string &key, uint32_t recNo) {
  int rc = CdxTree_Remove(&tag->tree, key.data(), recNo);
  return rc == r4eof ? 0 : rc;  // not there (a unique tag's duplicate)
}

// Reads the directory and the tag headers. False when the tag definitions
// cannot be read; *bad when they can but the trees cannot be trusted.
bool Index_ReadTags(IndexFile *index, bool *bad, bool *garbage) {
  CdxFile &file = index->file;
  unsigned char bytes[CDX_HEADER_SIZE];
  if (file.size < CDX_HEADER_SIZE + CDX_PAGE ||
      !Cdx_Read(&file, 0, bytes, sizeof bytes))
    return false;
  CdxHeader dh;
  if (!CdxHeader_Decode(bytes, &dh) ||
      dh.keyLength != CDX_DIRECTORY_KEY_LENGTH ||
      !(dh.options & CDX_OPT_STRUCTURE))
    return false;
  if (dh.mark == kChangingMark || file.size % CDX_PAGE != 0) *bad = true;
  index->seenMark = dh.mark;
  file.freeHead = dh.freeHead;
  if (file.freeHead != CDX_NONE && !Cdx_ValidPage(&file, file.freeHead))
    *bad = true;
  CdxTree &dir = index->directory;
  dir.file = &file;
  dir.header = 0;
  dir.root = dh.root;
  dir.shape.length = CDX_DIRECTORY_KEY_LENGTH;
  dir.shape.character = true;
  CdxPos pos;
  int rc = CdxTree_First(&dir, &pos);
  std::vector<std::pair<std::string, uint32_t>> entries;
  while (rc == 0) {
    std::string name;
    uint32_t header = 0;
    if (CdxTree_Entry(&dir, pos, &name, &header) != 0) return false;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    entries.emplace_back(name, header);
    if (entries.size() > kMaxTags) return false;
    rc = CdxTree_Next(&dir, &pos);
  }
  if (rc != r4eof || entries.empty()) return false;
  // Tag headers that overlap cannot both be right: rebuild from their
  // definitions.
  std::vector<uint32_t> headers;
  headers.reserve(entries.size());
  for (const auto &entry : entries) headers.push_back(entry.second);
  std::sort(headers.begin(), headers.end());
  for (size_t i = 1; i < headers.size(); ++i) {
    if (headers[i] - headers[i - 1] < CDX_HEADER_SIZE) *bad = true;
  }
  for (const auto &entry : entries) {
    uint32_t at = entry.second;
    if (at % CDX_PAGE != 0 || at < CDX_HEADER_SIZE ||
        uint64_t(at) + CDX_HEADER_SIZE > file.size ||
        !Cdx_Read(&file, at, bytes, sizeof bytes))
      return false;
    CdxHeader h;
    if (!CdxHeader_Decode(bytes, &h)) return false;
    std::unique_ptr<TAG4> tag =
        Index_MakeTag(index, entry.first, h.keyExpression, h.forExpression,
                      (h.options & CDX_OPT_UNIQUE) != 0, h.descending);
    if (!tag || Index_FindTag(index, entry.first.c_str())) {
      *garbage = true;
      return false;
    }
    tag->tree.header = at;
    tag->tree.root = h.root;
    if (h.keyLength != tag->tree.shape.length || h.mark != 0) *bad = true;
    index->tags.push_back(std::move(tag));
  }
  if (*bad) return true;
  // The roots must be readable roots; deeper damage is found on the way.
  for (auto &tag : index->tags) {
    const unsigned char *root =
        Cdx_Page(&file, tag->tree.root, tag->tree.shape);
    if (!root || !(CdxPage_Attributes(root) & CDX_ATTR_ROOT)) {
      *bad = true;
      break;
    }
  }
  // The pages read stay kept (as read and checked): the first search
  // needs the directory's block and the roots again.
  file.failed = false;
  return true;
}

// Turns a tree result at pos into a record number for the caller, and
// remembers the position for the next step.
int Index_Deliver(TAG4 *tag, int rc, const CdxPos &pos, long *recNo) {
  tag->cached = false;
  if (rc == 0) {
    uint32_t r = 0;
    rc = CdxTree_Entry(&tag->tree, pos, &tag->cacheKey, &r);
    if (rc == 0 && (r == 0 || r > 0x7FFFFFFFu)) rc = e4index;
    if (rc == 0) {
      tag->cached = true;
      if (&pos != &tag->cachePos) tag->cachePos = pos;
      tag->cacheRecNo = r;
      tag->cacheVersion = tag->tree.version;
      *recNo = static_cast<long>(r);
    }
  }
  if (rc == e4index) Index_NoteDamage(tag->index);
  CdxFile &file = tag->index->file;
  if (file.cacheBytes > file.cacheLimit) Cdx_Trim(&file);
  return rc;
}

}  // namespace

IndexFile *Index_Create(const std::string &path, const RecordLayout &layout,
                        const TAG4INFO *tags, long recCount,
                        const RecordReader &read) {
  if (!tags || recCount < 0) return nullptr;
  std::unique_ptr<IndexFile> index(new IndexFile);
  index->path = path;
  index->layout = layout;
  for (const TAG4INFO *t = tags; t->name; ++t) {
    std::string name = Index_TagName(t->name);
    if (Index_FindTag(index.get(), name.c_str())) return nullptr;
    auto tag = Index_MakeTag(
        index.get(), name, t->expression ? t->expression : "",
        t->filter ? t->filter : "", t->unique != 0, t->descending != 0);
    if (!tag) return nullptr;
    index->tags.push_back(std::move(tag));
  }
  if (index->tags.empty() || index->tags.size() > kMaxTags) return nullptr;
  if (!Os_Open(&index->file.os, path, OS_CREATE_TRUNCATE)) return nullptr;
  Index_AttachBoard(index.get());
  if (!Index_WriteImage(index.get(), recCount, read)) {
    Os_Close(&index->file.os);
    Os_Remove(path);
    return nullptr;
  }
  return index.release();
}

IndexFile *Index_Open(const std::string &path, const RecordLayout &layout,
                      long recCount, const RecordReader &read,
                      IndexOpenOutcome *outcome) {
  if (outcome) *outcome = INDEX_FAILED;
  std::unique_ptr<IndexFile> index(new IndexFile);
  index->path = path;
  index->layout = layout;
  // A read-only file still serves lookups; changes to it then fail.
  if (!Os_Open(&index->file.os, path, OS_OPEN_READWRITE)) {
    if (!Os_Open(&index->file.os, path, OS_OPEN_READONLY)) {
      if (outcome) *outcome = INDEX_UNREADABLE;
      return nullptr;
    }
    index->readOnly = true;
  }
  Index_AttachBoard(index.get());
  uint64_t size = 0;
  if (!Os_Size(&index->file.os, &size) || size > 0xFFFFF000u) {
    Os_Close(&index->file.os);
    if (outcome) *outcome = INDEX_UNREADABLE;
    return nullptr;
  }
  index->file.size = size;
  bool bad = false, garbage = false;
  if (!Index_ReadTags(index.get(), &bad, &garbage)) {
    Os_Close(&index->file.os);
    if (outcome && !garbage) *outcome = INDEX_UNREADABLE;
    return nullptr;
  }
  if (bad) {
    // A mark that is set is either a live handle's, which holds the lock
    // while it changes the table (then this handle reads neither the index
    // nor its mark), or one a crash left (the lock is free: rebuild). A
    // rebuild holds the lock too, so that no change starts under it.
    if (!index->readOnly && !Index_Lock(index.get())) {
      Os_Close(&index->file.os);
      if (outcome) *outcome = INDEX_BUSY;
      return nullptr;
    }
    // The new image keeps the mark until it is on the disk: a cut that
    // tears its write then leaves an index the next open rebuilds again.
    index->marked = true;
    bool written = recCount >= 0 &&
                   Index_WriteImage(index.get(), recCount, read) &&
                   Os_Sync(&index->file.os);
    index->marked = false;
    index->seenMark = Index_FreshMark();
    if (!written || !Index_WriteMark(index.get(), index->seenMark)) {
      Os_Close(&index->file.os);
      return nullptr;
    }
    Index_Unlock(index.get());
    if (outcome) *outcome = INDEX_REBUILT;
  } else if (outcome) {
    *outcome = INDEX_OPENED;
  }
  return index.release();
}

void Index_NoteDamage(IndexFile *index) {
  if (!index) return;
  index->damaged = true;
  // Written at once, so that a crash before the close still rebuilds; a
  // file that cannot be written is rebuilt only by i4create.
  Index_EnsureMarked(index);
}

int Index_BeginChange(IndexFile *index) {
  if (!index) return e4param;
  return Index_EnsureMarked(index);
}

int Index_RecordWritten(IndexFile *index, long recNo,
                        const unsigned char *oldRecord,
                        const unsigned char *newRecord) {
  if (!index || !oldRecord || !newRecord || recNo < 1) return e4param;
  int rc = 0;
  for (auto &tag : index->tags) {
    bool wasIn = Index_Passes(tag.get(), oldRecord);
    bool isIn = Index_Passes(tag.get(), newRecord);
    std::string oldKey = Index_KeyOf(tag.get(), oldRecord);
    std::string newKey = Index_KeyOf(tag.get(), newRecord);
    if (wasIn == isIn && (!wasIn || oldKey == newKey)) continue;
    if (rc == 0) rc = Index_EnsureMarked(index);
    uint32_t r = static_cast<uint32_t>(recNo);
    if (rc == 0 && wasIn) rc = Index_Drop(tag.get(), oldKey, r);
    if (rc == 0 && isIn) rc = Index_Add(tag.get(), newKey, r);
    if (rc != 0) break;
  }
  return Index_Finish(index, rc);
}

int Index_RecordAppended(IndexFile *index, long recNo,
                         const unsigned char *record) {
  if (!index || !record || recNo < 1) return e4param;
  int rc = Index_EnsureMarked(index);
  for (auto &tag : index->tags) {
    if (rc != 0) break;
    if (Index_Passes(tag.get(), record))
      rc = Index_Add(tag.get(), Index_KeyOf(tag.get(), record),
                     static_cast<uint32_t>(recNo));
  }
  return Index_Finish(index, rc);
}

int Index_Rebuild(IndexFile *index, long recCount, const RecordReader &read) {
  if (!index || recCount < 0) return e4param;
  int rc = Index_EnsureMarked(index);
  if (rc != 0) return rc;
  if (!Index_WriteImage(index, recCount, read)) {
    index->damaged = true;  // stays marked: the next open tries again
    return e4write;
  }
  index->damaged = false;
  return 0;
}

void Index_Close(IndexFile *index) {
  if (!index) return;
  bool ok = Cdx_Flush(&index->file) && !index->file.failed;
  if (!ok || index->damaged) {
    // Left marked: the next open rebuilds it.
    Index_WriteMark(index, kChangingMark);
  } else if (index->marked && Os_Sync(&index->file.os)) {
    Index_WriteMark(index, index->closeMark);
  }
  // The lock goes after the mark is clear (or left set for a rebuild).
  Index_Unlock(index);
  Os_Close(&index->file.os);
  delete index;
}

void Index_LeaveMarked(IndexFile *index) {
  if (index != nullptr) index->damaged = true;
}

void Index_Abandon(IndexFile *index) {
  if (!index) return;
  Os_Close(&index->file.os);
  delete index;
}

IndexView Index_CheckView(IndexFile *index) {
  if (!index || index->marked) return INDEX_VIEW_CURRENT;
  // The board's count first, then the mark: a mark written after the read
  // ticks the slot after it, and the next look reads the file again.
  uint64_t count = 0;
  const bool counted = ChangeBoard_Read(index->file.markSlot, &count);
  if (counted && index->quiet && count == index->quietCount)
    return INDEX_VIEW_CURRENT;
  index->quiet = false;
  unsigned char bytes[4];
  if (!Os_ReadAt(&index->file.os, CDX_HDR_MARK, bytes, sizeof bytes))
    return INDEX_VIEW_CHANGING;
  const uint32_t mark = Bytes_GetLE32(bytes);
  if (mark == kChangingMark) return INDEX_VIEW_CHANGING;
  if (mark != index->seenMark) return INDEX_VIEW_CHANGED;
  index->quiet = counted;
  index->quietCount = count;
  return INDEX_VIEW_CURRENT;
}

bool Index_Reload(IndexFile *index) {
  if (!index) return false;
  CdxFile &file = index->file;
  // Only a handle with no change of its own waiting takes the file's view.
  if (!file.dirtyNodes.empty() || !file.pendingWords.empty()) return false;
  index->quiet = false;
  Cdx_DropCache(&file);
  uint64_t size = 0;
  if (!Os_Refresh(&file.os) || !Os_Size(&file.os, &size) || size > 0xFFFFF000u)
    return false;
  file.size = size;
  unsigned char bytes[CDX_HEADER_SIZE];
  CdxHeader dh;
  if (size < CDX_HEADER_SIZE + CDX_PAGE ||
      !Cdx_Read(&file, 0, bytes, sizeof bytes) ||
      !CdxHeader_Decode(bytes, &dh) ||
      dh.keyLength != CDX_DIRECTORY_KEY_LENGTH || dh.mark == kChangingMark ||
      (dh.freeHead != CDX_NONE && !Cdx_ValidPage(&file, dh.freeHead)))
    return false;
  // The directory must list the same tags at the same headers, each with
  // the definition this handle parsed; only their roots may have moved.
  CdxTree directory = index->directory;
  directory.root = dh.root;
  ++directory.version;
  std::vector<uint32_t> roots(index->tags.size(), CDX_NONE);
  size_t listed = 0;
  CdxPos pos;
  int rc = CdxTree_First(&directory, &pos);
  for (; rc == 0; rc = CdxTree_Next(&directory, &pos)) {
    std::string name;
    uint32_t at = 0;
    if (CdxTree_Entry(&directory, pos, &name, &at) != 0) return false;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    TAG4 *tag = Index_FindTag(index, name.c_str());
    if (!tag || tag->tree.header != at || ++listed > index->tags.size())
      return false;
    CdxHeader h;
    if (uint64_t(at) + CDX_HEADER_SIZE > size ||
        !Cdx_Read(&file, at, bytes, sizeof bytes) ||
        !CdxHeader_Decode(bytes, &h) || h.keyLength != tag->tree.shape.length ||
        h.mark != 0 || h.keyExpression != tag->key->source ||
        h.forExpression != (tag->filter ? tag->filter->source : "") ||
        ((h.options & CDX_OPT_UNIQUE) != 0) != tag->unique ||
        h.descending != tag->descending)
      return false;
    for (size_t t = 0; t < index->tags.size(); ++t) {
      if (index->tags[t].get() == tag) roots[t] = h.root;
    }
  }
  if (rc != r4eof || listed != index->tags.size()) return false;
  index->directory = directory;
  for (size_t t = 0; t < index->tags.size(); ++t) {
    TAG4 *tag = index->tags[t].get();
    tag->tree.root = roots[t];
    ++tag->tree.version;
    tag->cached = false;
  }
  file.freeHead = dh.freeHead;
  file.failed = false;
  index->seenMark = dh.mark;
  return true;
}

TAG4 *Index_FindTag(IndexFile *index, const char *name) {
  if (!index || !name) return nullptr;
  std::string n = Index_TagName(name);
  for (auto &tag : index->tags) {
    if (tag->name == n) return tag.get();
  }
  return nullptr;
}

int Index_TagCount(IndexFile *index) {
  return index ? static_cast<int>(index->tags.size()) : 0;
}

TAG4 *Index_TagAt(IndexFile *index, int position) {
  if (!index || position < 0 ||
      position >= static_cast<int>(index->tags.size()))
    return nullptr;
  return index->tags[static_cast<size_t>(position)].get();
}

int Tag_First(TAG4 *tag, long *recNo) {
  if (!tag || !recNo) return e4param;
  CdxPos &pos = tag->cachePos;
  int rc = tag->descending ? CdxTree_Last(&tag->tree, &pos)
                           : CdxTree_First(&tag->tree, &pos);
  return Index_Deliver(tag, rc, pos, recNo);
}

int Tag_Last(TAG4 *tag, long *recNo) {
  if (!tag || !recNo) return e4param;
  CdxPos &pos = tag->cachePos;
  int rc = tag->descending ? CdxTree_First(&tag->tree, &pos)
                           : CdxTree_Last(&tag->tree, &pos);
  return Index_Deliver(tag, rc, pos, recNo);
}

int Tag_Step(TAG4 *tag, const unsigned char *record, long recNo, int direction,
             long *nextRecNo) {
  if (!tag || !record || !nextRecNo || recNo < 1) return e4param;
  bool forward = (direction > 0) != tag->descending;
  uint32_t r = static_cast<uint32_t>(recNo);
  CdxPos &pos = tag->cachePos;
  int rc = 0;
  bool exact = false;
  // A record is in a tag at most once: when recNo is the entry handed out
  // last and the tree has not changed since, that entry is where it is.
  if (tag->cached && tag->cacheVersion == tag->tree.version &&
      tag->cacheRecNo == r) {
    exact = true;
  } else {
    CdxKey_Into(*tag->key, tag->tree.shape.length, record, &tag->stepKey);
    const std::string &key = tag->stepKey;
    rc = CdxTree_LowerBound(&tag->tree, key.data(), r, &pos);
    if (rc == 0) {
      std::string found;
      uint32_t fr = 0;
      rc = CdxTree_Entry(&tag->tree, pos, &found, &fr);
      exact = rc == 0 && fr == r && found == key;
    }
  }
  if (forward) {
    if (rc == 0 && exact) rc = CdxTree_Next(&tag->tree, &pos);
  } else if (rc == r4eof) {
    rc = CdxTree_Last(&tag->tree, &pos);
  } else if (rc == 0) {
    rc = CdxTree_Prev(&tag->tree, &pos);
  }
  return Index_Deliver(tag, rc, pos, nextRecNo);
}

int Tag_Seek(TAG4 *tag, const char *text, long *recNo) {
  if (!tag || !text || !recNo) return e4param;
  const unsigned k = tag->tree.shape.length;
  // The text, then the lowest bytes after it (ascending: the first entry
  // that starts with it) or the highest (descending).
  std::string &want = tag->seekKey;
  size_t n = k;
  if (tag->tree.shape.character) {
    n = strnlen(text, k);
    while (n > 0 && text[n - 1] == ' ') --n;
    want.assign(text, n);
    want.append(k - n, tag->descending ? '\xFF' : '\0');
  } else {
    want = CdxKey_FromNumber(std::strtod(text, nullptr));
  }
  CdxPos &pos = tag->cachePos;
  int rc = 0;
  if (!tag->descending) {
    rc = CdxTree_LowerBound(&tag->tree, want.data(), 0, &pos);
  } else {
    rc = CdxTree_LowerBound(&tag->tree, want.data(), 0xFFFFFFFFu, &pos);
    rc = rc == r4eof ? CdxTree_Last(&tag->tree, &pos)
                     : (rc == 0 ? CdxTree_Prev(&tag->tree, &pos) : rc);
  }
  rc = Index_Deliver(tag, rc, pos, recNo);
  if (rc != 0) return rc;
  return tag->cacheKey.compare(0, n, want, 0, n) == 0 ? 0 : r4after;
}

bool Tag_Accepts(TAG4 *tag, const unsigned char *record) {
  if (!tag || !record) return false;
  return Index_Passes(tag, record);
}

bool Tag_HasFilter(TAG4 *tag) { return tag && tag->filter; }

bool Tag_Holds(TAG4 *tag, long recNo) {
  return tag && tag->cached && tag->cacheVersion == tag->tree.version &&
         recNo >= 1 && tag->cacheRecNo == static_cast<uint32_t>(recNo);
}

bool Tag_EntryTrusted(TAG4 *tag, long recNo) {
  if (!Tag_Holds(tag, recNo)) return false;
  const IndexFile *index = tag->index;
  return !index->damaged && !index->file.failed;
}

const std::string *Tag_FieldKey(TAG4 *tag, long recNo, unsigned offset,
                                unsigned length) {
  if (!Tag_EntryTrusted(tag, recNo)) return nullptr;
  const Expr &key = *tag->key;
  // A plain character field's key is its bytes as they stand, blanks
  // included (CdxKey_Into), and a leaf gives back the trailing blanks it
  // does not store: byte for byte the field.
  if (!key.plainField || key.fieldOffset != offset || key.length != length ||
      tag->tree.shape.length != length || !tag->tree.shape.character)
    return nullptr;
  if (tag->cacheKey.size() != length) return nullptr;
  return &tag->cacheKey;
}

// Test access to a tag's tree (declared in cdx_check.h).
CdxTree *Index_TagTree(TAG4 *tag) { return tag ? &tag->tree : nullptr; }
CdxFile *Index_FileOf(IndexFile *index) {
  return index ? &index->file : nullptr;
}
CdxTree *Index_DirectoryTree(IndexFile *index) {
  return index ? &index->directory : nullptr;
}

const char *t4alias(TAG4 *tag) { return tag ? tag->name.c_str() : ""; }

const char *t4expr(TAG4 *tag) {
  return tag && tag->key ? tag->key->source.c_str() : "";
}

const char *t4filter(TAG4 *tag) {
  return tag && tag->filter ? tag->filter->source.c_str() : "";
}

int t4unique(TAG4 *tag) { return tag && tag->unique ? 1 : 0; }

int t4descending(TAG4 *tag) { return tag && tag->descending ? 1 : 0; }
