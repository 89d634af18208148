// Writing an import through copies of the tables, put in place at the end.
#include "sections/import_apply.h"

#include "base/app_directory.h"
#include "base/app_paths.h"
#include "base/file_copy.h"
#include "base/folders.h"
#include "base/path_names.h"
#include "base/table_files.h"
#include "sections/section_catalog.h"
#include "sections/section_state.h"
#include "storage/engine.h"
#include "storage/osfile.h"
#include "storage/scramble.h"

#include <string>
#include <vector>

namespace {
// One table that takes records: its files, the copies that take their
// places, and the copies of the files as they were.
struct Target {
  const SectionInfo *info;
  TableFiles table;
  TableFiles staged;
  bool existed;
};

// The (file, staged, kept) triples of a target, in the order they are put
// in place.
struct Swap {
  std::string file, staged, kept;
};
std::vector<Swap> SwapsOf(const Target &t) {
  return {{t.table.fpt, t.staged.fpt, t.staged.fpt + ".OLD"},
          {t.table.cdx, t.staged.cdx, t.staged.cdx + ".OLD"},
          {t.table.dbf, t.staged.dbf, t.staged.dbf + ".OLD"}};
}

class Importer {
 public:
  Importer(const ImportPreview &preview, AccountId accountId)
      : preview_(preview), accountId_(accountId) {}

  std::string Run() {
    std::string cause = Prepare();
    if (cause.empty()) cause = Stage();
    if (cause.empty()) cause = Append();
    if (cause.empty()) cause = PutInPlace();
    if (!folder_.empty()) Folder_RemoveTree(staging_);
    if (cause.empty()) return cause;
    return "Nothing was imported: " + cause + ".";
  }

 private:
  // The targets, and the checks that need no writing.
  std::string Prepare() {
    for (const SectionInfo &info : SECTIONS)
      if (Section_IsOpen(info.code))
        return "the " + std::string(info.title) + " table is still open";
    std::string account;
    if (!App_AccountDirectory(accountId_, &account))
      return "the account's folder is not known";
    folder_ = account;
    staging_ = account + App_PathSeparator() + IMPORT_FOLDER_NAME;
    for (const SectionInfo &info : SECTIONS) {
      bool any = false;
      for (const ImportRecord &record : preview_.records)
        if (record.section == info.code) any = true;
      if (!any) continue;
      std::string name;
      if (!App_SectionTablePath(accountId_, info.stem, &name))
        return "the path of the account's folder is too long";
      Target target{
          &info, Table_Files(name), {}, Os_Exists(Table_Files(name).dbf)};
      target.staged =
          Table_Files(staging_ + App_PathSeparator() + target.table.stem);
      if (target.staged.dbf.size() + 4 > APP_PATH_MAX)
        return "the path of the account's folder is too long";
      for (const std::string &file :
           {target.table.dbf, target.table.fpt, target.table.cdx}) {
        if (Os_Exists(file) && Os_WriteRefused(file))
          return "the file " + Path_FileName(file) + " is write-protected";
      }
      targets_.push_back(target);
    }
    return std::string();
  }

  // The copies: each table opened and closed first, so that a change
  // journal a cut left beside it is put back into it before it is copied.
  std::string Stage() {
    if (Folder_Exists(staging_) && !Folder_RemoveTree(staging_))
      return "the folder " IMPORT_FOLDER_NAME
             " of an earlier import cannot be removed";
    if (!App_CreateDirectory(staging_.c_str()))
      return "the folder " IMPORT_FOLDER_NAME
             " cannot be made in the account's folder";
    for (Target &t : targets_) {
      if (!t.existed) {
        DATA4 *made = d4create(&Engine, t.staged.dbf.c_str(), t.info->fields,
                               t.info->tags);
        if (made == nullptr || d4close(made) != r4success)
          return "the " + std::string(t.info->title) + " table cannot be made";
        continue;
      }
      DATA4 *table = d4open(&Engine, t.table.dbf.c_str());
      if (table == nullptr)
        return "the " + std::string(t.info->title) + " table cannot be opened";
      if (d4close(table) != r4success)
        return "the " + std::string(t.info->title) + " table cannot be written";
      for (const Swap &s : SwapsOf(t)) {
        if (!Os_Exists(s.file)) continue;
        if (!File_Copy(s.file, s.staged) || !File_Copy(s.file, s.kept))
          return "the disk is full or cannot be written";
      }
    }
    return std::string();
  }

  std::string Append() {
    for (const Target &t : targets_) {
      DATA4 *table = d4open(&Engine, t.staged.dbf.c_str());
      if (table == nullptr)
        return "the copy of the " + std::string(t.info->title) +
               " table cannot be opened";
      bool written = true;
      for (const ImportRecord &record : preview_.records) {
        if (record.section != t.info->code) continue;
        written = written && AppendRecord(table, *t.info, record);
      }
      const int closed = d4close(table);
      if (!written || closed != r4success)
        return "the disk is full or cannot be written";
    }
    return std::string();
  }

  bool AppendRecord(DATA4 *table, const SectionInfo &info,
                    const ImportRecord &record) {
    if (record.values.size() != static_cast<size_t>(info.fieldCount) ||
        d4appendBlank(table) != r4success)
      return false;
    for (int f = 0; f < info.fieldCount; ++f) {
      const FIELD4INFO &layout = info.fields[f];
      FIELD4 *field = d4field(table, layout.name);
      if (field == nullptr) return false;
      const std::string &value = record.values[static_cast<size_t>(f)];
      if (layout.type == 'M') {
        if (f4memoAssign(field, value.c_str()) != r4success) return false;
      } else if (Section_FieldScrambled(layout)) {
        f4assign(field, Text_Scramble(value.c_str(), accountId_));
      } else {
        f4assign(field, value.c_str());
      }
    }
    return true;
  }

  // The renames, undone when one of them or the folder's flush fails.
  std::string PutInPlace() {
    std::vector<Swap> done;
    bool ok = true;
    for (const Target &t : targets_) {
      for (const Swap &s : SwapsOf(t)) {
        if (!ok || !Os_Exists(s.staged)) continue;
        if (Os_Replace(s.staged, s.file)) {
          done.push_back(s);
        } else {
          ok = false;
        }
      }
    }
    if (ok && Os_SyncDirectory(folder_)) return std::string();
    for (auto s = done.rbegin(); s != done.rend(); ++s) {
      if (Os_Exists(s->kept)) {
        Os_Replace(s->kept, s->file);
      } else {
        Os_Remove(s->file);  // a table the import made
      }
    }
    Os_SyncDirectory(folder_);
    return "the new tables could not be put in place";
  }

  const ImportPreview &preview_;
  AccountId accountId_;
  std::string folder_;
  std::string staging_;
  std::vector<Target> targets_;
};
}  // namespace

std::string Import_Apply(const ImportPreview &preview, AccountId accountId) {
  if (!preview.failure.empty() || preview.records.empty()) return std::string();
  return Importer(preview, accountId).Run();
}
