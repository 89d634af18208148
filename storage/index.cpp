// The structural index: tags kept as sorted key lists in memory, rebuilt
// from the table at every open. The file keeps the tag definitions.
#include "storage/index.h"

#include "storage/cdx_key.h"
#include "storage/expr.h"
#include "storage/osfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

namespace {

struct Entry {
  std::string key;
  long recNo;
};

bool Index_EntryLess(const Entry &a, const Entry &b) {
  int c = a.key.compare(b.key);
  if (c != 0) return c < 0;
  return a.recNo < b.recNo;
}

}  // namespace

struct TAG4 {
  std::string name;
  std::string keySource, filterSource;
  std::unique_ptr<Expr> key, filter;
  bool unique = false;
  bool descending = false;
  unsigned keyLength = 0;
  std::vector<Entry> entries;  // ascending by (key, recNo)
};

struct IndexFile {
  std::string path;
  RecordLayout layout;
  std::vector<std::unique_ptr<TAG4>> tags;
  bool marked = false;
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

std::unique_ptr<TAG4> Index_MakeTag(const RecordLayout &layout,
                                    const std::string &name,
                                    const std::string &keySource,
                                    const std::string &filterSource,
                                    bool unique, bool descending) {
  if (name.empty()) return nullptr;
  std::unique_ptr<TAG4> tag(new TAG4);
  tag->name = name;
  tag->keySource = keySource;
  tag->filterSource = filterSource;
  tag->key = Expr_Parse(keySource, layout);
  if (!tag->key) return nullptr;
  tag->keyLength = CdxKey_Length(*tag->key);
  if (tag->keyLength == 0) return nullptr;
  if (!filterSource.empty()) {
    tag->filter = Expr_Parse(filterSource, layout);
    if (!tag->filter || tag->filter->type != EXPR_LOGICAL) return nullptr;
  }
  tag->unique = unique;
  tag->descending = descending;
  return tag;
}

std::string Index_KeyOf(const TAG4 *tag, const unsigned char *record) {
  return CdxKey_OfRecord(*tag->key, tag->keyLength, record);
}

bool Index_Passes(const TAG4 *tag, const unsigned char *record) {
  return !tag->filter || Expr_Evaluate(*tag->filter, record).truth;
}

void Index_Insert(TAG4 *tag, const std::string &key, long recNo) {
  Entry e{key, recNo};
  auto it = std::lower_bound(tag->entries.begin(), tag->entries.end(), e,
                             Index_EntryLess);
  if (tag->unique) {
    auto first = std::lower_bound(tag->entries.begin(), tag->entries.end(),
                                  Entry{key, 0}, Index_EntryLess);
    if (first != tag->entries.end() && first->key == key) return;
  }
  if (it != tag->entries.end() && it->key == key && it->recNo == recNo) return;
  tag->entries.insert(it, e);
}

void Index_Remove(TAG4 *tag, const std::string &key, long recNo) {
  Entry e{key, recNo};
  auto it = std::lower_bound(tag->entries.begin(), tag->entries.end(), e,
                             Index_EntryLess);
  if (it != tag->entries.end() && it->key == key && it->recNo == recNo)
    tag->entries.erase(it);
}

bool Index_BuildAll(IndexFile *index, long recCount, const RecordReader &read) {
  for (auto &tag : index->tags) tag->entries.clear();
  std::vector<unsigned char> record(index->layout.recordLength + 1);
  for (long r = 1; r <= recCount; ++r) {
    if (!read(r, record.data())) return false;
    for (auto &tag : index->tags) {
      if (Index_Passes(tag.get(), record.data()))
        Index_Insert(tag.get(), Index_KeyOf(tag.get(), record.data()), r);
    }
  }
  return true;
}

// File: "QVIDX1\n", then per tag: name, key, filter, unique, descending,
// one per line.
bool Index_WriteDefinitions(IndexFile *index) {
  std::string text = "QVIDX1\n";
  for (auto &tag : index->tags) {
    text += tag->name + "\n" + tag->keySource + "\n" + tag->filterSource +
            "\n" + (tag->unique ? "1" : "0") + "\n" +
            (tag->descending ? "1" : "0") + "\n";
  }
  OsFile f;
  if (!Os_Open(&f, index->path, OS_CREATE_TRUNCATE)) return false;
  bool ok = Os_WriteAt(&f, 0, text.data(), text.size());
  Os_Close(&f);
  return ok;
}

bool Index_ReadDefinitions(IndexFile *index) {
  OsFile f;
  if (!Os_Open(&f, index->path, OS_OPEN_READONLY)) return false;
  uint64_t size = 0;
  std::string text;
  bool ok = Os_Size(&f, &size) && size < 65536;
  if (ok) {
    text.resize(static_cast<size_t>(size));
    ok = size == 0 || Os_ReadAt(&f, 0, &text[0], text.size());
  }
  Os_Close(&f);
  if (!ok) return false;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != "QVIDX1") return false;
  std::string name, key, filter, unique, descending;
  while (std::getline(in, name)) {
    if (!std::getline(in, key) || !std::getline(in, filter) ||
        !std::getline(in, unique) || !std::getline(in, descending))
      return false;
    auto tag = Index_MakeTag(index->layout, name, key, filter, unique == "1",
                             descending == "1");
    if (!tag) return false;
    index->tags.push_back(std::move(tag));
  }
  return !index->tags.empty();
}

}  // namespace

IndexFile *Index_Create(const std::string &path, const RecordLayout &layout,
                        const TAG4INFO *tags, long recCount,
                        const RecordReader &read) {
  if (!tags) return nullptr;
  std::unique_ptr<IndexFile> index(new IndexFile);
  index->path = path;
  index->layout = layout;
  for (const TAG4INFO *t = tags; t->name; ++t) {
    std::string name = Index_TagName(t->name);
    for (auto &other : index->tags) {
      if (other->name == name) return nullptr;
    }
    auto tag = Index_MakeTag(layout, name, t->expression ? t->expression : "",
                             t->filter ? t->filter : "", t->unique != 0,
                             t->descending != 0);
    if (!tag) return nullptr;
    index->tags.push_back(std::move(tag));
  }
  if (index->tags.empty()) return nullptr;
  if (!Index_BuildAll(index.get(), recCount, read) ||
      !Index_WriteDefinitions(index.get())) {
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
  if (!Index_ReadDefinitions(index.get())) return nullptr;
  if (!Index_BuildAll(index.get(), recCount, read)) return nullptr;
  if (outcome) *outcome = INDEX_OPENED;
  return index.release();
}

int Index_BeginChange(IndexFile *index) {
  if (!index) return e4param;
  index->marked = true;
  return 0;
}

int Index_RecordWritten(IndexFile *index, long recNo,
                        const unsigned char *oldRecord,
                        const unsigned char *newRecord) {
  if (!index || !oldRecord || !newRecord) return e4param;
  for (auto &tag : index->tags) {
    bool wasIn = Index_Passes(tag.get(), oldRecord);
    bool isIn = Index_Passes(tag.get(), newRecord);
    std::string oldKey = Index_KeyOf(tag.get(), oldRecord);
    std::string newKey = Index_KeyOf(tag.get(), newRecord);
    if (wasIn == isIn && oldKey == newKey) continue;
    if (wasIn) Index_Remove(tag.get(), oldKey, recNo);
    if (isIn) Index_Insert(tag.get(), newKey, recNo);
  }
  return 0;
}

int Index_RecordAppended(IndexFile *index, long recNo,
                         const unsigned char *record) {
  if (!index || !record) return e4param;
  for (auto &tag : index->tags) {
    if (Index_Passes(tag.get(), record))
      Index_Insert(tag.get(), Index_KeyOf(tag.get(), record), recNo);
  }
  return 0;
}

int Index_Rebuild(IndexFile *index, long recCount, const RecordReader &read) {
  if (!index) return e4param;
  return Index_BuildAll(index, recCount, read) ? 0 : e4read;
}

void Index_Close(IndexFile *index) { delete index; }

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
  if (tag->entries.empty()) return r4eof;
  *recNo =
      tag->descending ? tag->entries.back().recNo : tag->entries.front().recNo;
  return 0;
}

int Tag_Last(TAG4 *tag, long *recNo) {
  if (!tag || !recNo) return e4param;
  if (tag->entries.empty()) return r4eof;
  *recNo =
      tag->descending ? tag->entries.front().recNo : tag->entries.back().recNo;
  return 0;
}

int Tag_Step(TAG4 *tag, const unsigned char *record, long recNo, int direction,
             long *nextRecNo) {
  if (!tag || !record || !nextRecNo) return e4param;
  if (tag->descending) direction = -direction;
  Entry e{Index_KeyOf(tag, record), recNo};
  auto it = std::lower_bound(tag->entries.begin(), tag->entries.end(), e,
                             Index_EntryLess);
  if (direction > 0) {
    if (it != tag->entries.end() && it->key == e.key && it->recNo == recNo)
      ++it;
    if (it == tag->entries.end()) return r4eof;
  } else {
    if (it == tag->entries.begin()) return r4eof;
    --it;
  }
  *nextRecNo = it->recNo;
  return 0;
}

int Tag_Seek(TAG4 *tag, const char *text, long *recNo) {
  if (!tag || !text || !recNo) return e4param;
  std::string want;
  size_t n = 0;
  if (tag->key->type == EXPR_CHAR) {
    want.assign(text, strnlen(text, tag->keyLength));
    while (!want.empty() && want.back() == ' ') want.pop_back();
    n = want.size();
  } else {
    want = CdxKey_FromNumber(std::strtod(text, nullptr));
    n = want.size();
  }
  auto prefixLess = [n](const Entry &a, const std::string &w) {
    return a.key.compare(0, n, w) < 0;
  };
  if (!tag->descending) {
    auto it = std::lower_bound(tag->entries.begin(), tag->entries.end(), want,
                               prefixLess);
    if (it == tag->entries.end()) return r4eof;
    *recNo = it->recNo;
    return it->key.compare(0, n, want) == 0 ? 0 : r4after;
  }
  // Descending: the last entry (in key order) that starts with the text,
  // else the greatest smaller key.
  auto it = std::upper_bound(tag->entries.begin(), tag->entries.end(), want,
                             [n](const std::string &w, const Entry &a) {
                               return w.compare(a.key.substr(0, n)) < 0;
                             });
  if (it == tag->entries.begin()) return r4eof;
  --it;
  *recNo = it->recNo;
  return it->key.compare(0, n, want) == 0 ? 0 : r4after;
}

bool Tag_Accepts(TAG4 *tag, const unsigned char *record) {
  if (!tag || !record) return false;
  return Index_Passes(tag, record);
}
