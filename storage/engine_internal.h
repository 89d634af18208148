// The table engine's internal state, shared by its source files (context,
// table file, memo file, navigation, fields, pack). Nothing outside
// storage/ includes this header.
#ifndef QUORVANE_STORAGE_ENGINE_INTERNAL_H
#define QUORVANE_STORAGE_ENGINE_INTERNAL_H

#include "storage/engine.h"
#include "storage/index.h"
#include "storage/layout.h"
#include "storage/osfile.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

struct FIELD4 {
  DATA4 *data = nullptr;
  unsigned position = 0;  // 0-based index into the layout's fields
  std::string text;       // f4str / f4memoStr result buffer
  // A memo text assigned but not yet written (memoPending).
  bool memoPending = false;
  std::string memoText;
};

// The file names of one table, and of every temporary file an operation on
// it writes beside them (all of them formed by Table_FormPaths):
//  packTemp  NAME.PK$  the packed table before it replaces NAME.DBF;
//  newFpt    NAME.FP$  the compressed memo file before it replaces NAME.FPT;
//  newDbf    NAME.DB$  the table that goes with NAME.FP$, until both are
//                      complete;
//  memoSwap  NAME.MC$  NAME.DB$ renamed: the two replacements are under way;
//  newCdx    NAME.CD$  an index made afresh before it replaces NAME.CDX;
//  journal   NAME.JR$  the rollback journal: old images of records rewritten
//                      since the last durability point (table_journal.cpp);
//                      one that does not fit the table is kept aside under
//                      Table_KeptJournalPath;
//  memoRepair NAME.FR$ a repaired memo file before it replaces NAME.FPT
//                      (engine_memo_repair.cpp); the damaged one is kept
//                      under Table_DamagedMemoPath.
struct TablePaths {
  std::string dbf, fpt, cdx;
  std::string directory;  // with its trailing separator, or empty
  std::string stem;       // directory + upper-cased name without extension
  std::string packTemp, newFpt, newDbf, memoSwap, newCdx, journal;
  std::string memoRepair;
};

// A rewrite of a record the header's count on disk covers, held until its
// journal entry is written (table_write.cpp).
struct HeldRecord {
  std::vector<unsigned char> image;    // the new image
  std::vector<unsigned char> durable;  // the record as the file has it
};

struct DATA4 {
  CODE4 *code = nullptr;
  bool open = false;
  TablePaths paths;
  OsFile dbf;
  OsFile fpt;
  bool hasMemoFile = false;

  // Header as on disk.
  unsigned char version = 0x03;
  unsigned char flags = 0;  // byte 28
  uint32_t headerLength = 0;
  uint32_t recCount = 0;      // records on disk (plus a pending append)
  uint32_t diskCount = 0;     // records written to the file
  uint32_t durableCount = 0;  // the count the header on disk holds: it is
                              // written only at a durability point
  bool headerDated = false;   // the date was written since the open

  // What was written since the last durability point and is not flushed.
  bool dbfUnsynced = false;
  bool fptUnsynced = false;

  // Rollback journal (table_journal.cpp): the old images of the records
  // covered by durableCount that were rewritten since the last durability
  // point, flushed before the records of their batch are rewritten.
  OsFile journal;
  uint64_t journalSize = 0;                // 0: empty, its head not written
  std::unordered_set<uint32_t> journaled;  // record numbers with an entry
  // The memo file's size when this handle last flushed it (memoSynced:
  // since its open; a size taken from the system may hold another
  // handle's writes that no flush made durable): the journal's head names
  // it.
  uint64_t memoDurableSize = 0;
  bool memoSynced = false;
  // The memo file's size as this handle last took it from the system.
  uint64_t memoFileSeen = 0;
  // The name (without its directory) a journal that did not fit the table
  // was kept aside under, by this handle's open or its change's start.
  std::string journalKept;

  RecordLayout layout;
  std::vector<std::unique_ptr<FIELD4>> fields;

  // The current record: recNo 0 = none yet, recCount + 1 = end of table.
  long recNo = 0;
  bool haveRecord = false;
  bool appendPending = false;  // the current record is a new one not written
  std::vector<unsigned char> record;  // the buffer the fields change
  std::vector<unsigned char> disk;    // the same record as on disk

  // Read-ahead of consecutive records for scans in record order.
  std::vector<unsigned char> cache;
  uint32_t cacheFirst = 0;  // record number of the first cached record
  uint32_t cacheCount = 0;
  uint32_t lastRead = 0;  // a record read on its own (0: none), not cached

  // Memo file.
  uint32_t memoBlockSize = 0;  // 0: the memo file is unusable
  uint64_t memoFileSize = 0;
  // The header's next free block, when appended memos moved it since the
  // header was last written (0: the header is current). It is written at
  // the durability point, after the blocks: one write per memo there
  // would break up the run of appended blocks (Os_HoldWrite).
  uint64_t memoNextDue = 0;
  // Read-ahead window of the memo file (dropped by every memo write).
  std::vector<unsigned char> memoCache;
  uint64_t memoCacheOffset = 0;
  // Reused buffers for writing.
  std::vector<unsigned char> scratch;

  // Index.
  IndexFile *index = nullptr;
  bool indexChangeBegun = false;
  // Opened while another live handle was changing the table, whose index
  // could therefore not be trusted: read in record order, never changed.
  bool readOnly = false;
  TAG4 *selectedTag = nullptr;
  // Entries of the selected tag visited since the walk began (d4top,
  // d4bottom, d4seek, a turn of direction or a write): a walk in one
  // direction over more entries than the table has records is a loop.
  long walkSteps = 0;
  int walkDirection = 0;

  // Rewrites held for the next batch (table_write.cpp), by record number,
  // the bytes their images take, and how many of them have no journal
  // entry yet.
  std::map<uint32_t, HeldRecord> held;
  size_t heldBytes = 0;
  size_t heldFresh = 0;
  // The table file could be opened only for reading: nothing is written.
  bool dbfReadOnly = false;
  // Lazy reads and change tracking (dbf_table.cpp, engine_fields.cpp).
  // A move only positions (recNo, haveRecord); the record's bytes are read
  // into record when something first needs them (Table_Image). Between
  // the reads:
  //  - imageLoaded: record holds the current record (a new one: blanks).
  //    Without it, record and disk hold nothing of the current record.
  //  - changed: a field write, d4delete or d4recall changed record since
  //    it was read; only then is disk the record as the file holds it
  //    (copied at the first change), and only then does Table_Flush look
  //    further. changed implies imageLoaded.
  //  - [changedFrom, changedTo): the bytes of record those writes touched
  //    (a memo assignment counts its pointer). Table_Flush clears changed
  //    when it goes on to write (afterwards record is disk again, written
  //    or put back); the range stays as the writes left it for that write.
  //    An append has no range: the whole record is new.
  //  - sessions: the count of change sessions begun on this table (the
  //    file, whatever path led to it) by the handles of this process
  //    (Table_AttachSessions); trustStamp: its value when this handle
  //    opened or last took the table as it then was (Table_CheckView), or
  //    when it began changing the table itself while the count was still
  //    that. While the two agree, no other handle of this process has begun
  //    changing the table since (the key-served keyword leans on it,
  //    engine_fields.cpp).
  //  - viewStale: the last look at the index's change mark (Table_CheckView,
  //    at the start of every walk) found that another handle, of any
  //    process, is changing the table, or has changed it in a way this
  //    handle could not take in: no entry stands for a record's bytes.
  bool imageLoaded = false;
  bool changed = false;
  uint32_t changedFrom = 0;
  uint32_t changedTo = 0;
  unsigned long *sessions = nullptr;
  std::string sessionsKey;
  unsigned long trustStamp = 0;
  bool sessionBegun = false;  // this handle counted its change session
  // Its change began with another's leftover journal settled and the
  // table taken as it then was (Table_BeginIndexChange).
  bool sessionSettled = false;
  bool viewStale = false;
};

struct CODE4State {
  std::vector<DATA4 *> tables;  // open tables
  // Closed tables keep their shell (no buffers, no files) for a while so
  // that a stale handle is recognised instead of touched after it was
  // freed; the oldest shells are released first.
  std::vector<DATA4 *> closed;
  // Journals kept aside by an open inside d4memoRepair, by table (stem),
  // for the next d4open of the table to report (d4journalKept).
  std::map<std::string, std::string> keptJournals;
};

// Context helpers.
bool Code_IsLive(const CODE4 *code);
void Code_SetError(CODE4 *code, int error);
void Code_RegisterTable(CODE4 *code, DATA4 *data);
void Code_ForgetTable(CODE4 *code, DATA4 *data);

inline bool Data_IsOpen(const DATA4 *data) {
  return data != nullptr && data->open;
}
inline bool Field_IsOpen(const FIELD4 *field) {
  return field != nullptr && Data_IsOpen(field->data);
}

// File names.
TablePaths Table_FormPaths(const char *name);
// The temporary files of the table, every one of them (the journal
// included: one left beside a name belongs to a table that is no more once
// d4create makes a new one).
std::vector<std::string> Table_TemporaryPaths(const TablePaths &paths);
// Where memo repair keeps the damaged memo file: NAME.FPT.damaged, or
// NAME.FPT.damaged2 and so on when that name is taken.
std::string Table_DamagedMemoPath(const TablePaths &paths);
// Where a journal that does not fit its table is kept: NAME.JR$.kept, or
// NAME.JR$.kept2 and so on when that name is taken.
std::string Table_KeptJournalPath(const TablePaths &paths);

// The durability point (engine_durable.cpp): writes a changed current
// record, then flushes, in this order, the memo file, the table's records,
// the table's header count, and finally empties the rollback journal. Returns 0
// or the first error (the journal then stays: the next open rolls back).
int Table_MakeDurable(DATA4 *data);

// Rollback journal (table_journal.cpp).
// Saves the durable images of the held records that have no entry yet, all
// in one write, and flushes the journal once, before any of them is
// rewritten in place. 0 (also when the folder takes no new file: the
// rewrites then go ahead unprotected) or e4write (another live handle holds
// the journal, or it cannot be written or flushed: nothing is marked saved).
int Journal_SaveHeld(DATA4 *data);
// Whether record recNo has an entry in the journal.
bool Journal_Has(const DATA4 *data, uint32_t recNo);
// After the table was made durable: empties the journal and flushes it.
int Journal_Commit(DATA4 *data);
// Closes the journal file; an empty one is removed.
void Journal_Close(DATA4 *data);
// Settles a journal a handle left beside the table (a cut or a kill came
// before its durability point), under its liveness lock: when it fits the
// table (see table_journal.cpp) its old images are put back and flushed,
// then it is emptied and removed; when it does not, it is kept aside and
// *kept receives the kept file's name (without its directory).
enum JournalSettle {
  JOURNAL_NONE,      // none there, or none that rewrote anything
  JOURNAL_PUT_BACK,  // put back
  JOURNAL_KEPT,      // kept aside, nothing put back
  JOURNAL_BUSY,      // its live owner holds it: left alone
  JOURNAL_FAILED     // it could not be put back or kept (left as it is)
};
JournalSettle Journal_Settle(const TablePaths &paths, std::string *kept);
// The journal's bytes (for its writer and for tests that build journals):
// the head for a table whose header bytes on disk are header, with count
// records on disk and a memo file of memoSize bytes (0: none); and an
// entry appended to out for record recNo of length bytes: its old image
// (null in a later entry of the same record) and the new image's count
// changed bytes from byte from.
std::vector<unsigned char> Journal_HeadBytes(
    const std::vector<unsigned char> &header, uint32_t count,
    uint64_t memoSize);
void Journal_AppendEntry(std::vector<unsigned char> *out, uint32_t recNo,
                         const unsigned char *old, size_t length,
                         const unsigned char *changed, size_t from,
                         size_t count);

// Writing records (table_write.cpp).
// Takes the change of record recNo from old to image: an append is written
// with the end-of-file mark; a record the durable count covers is held
// until its journal entry is written, unless it has one already; any other
// is written in place, only the bytes that changed. e4write when the change
// could not be taken (it is then to be dropped).
int Table_WriteRecord(DATA4 *data, uint32_t recNo, const unsigned char *image,
                      const unsigned char *old, bool appended);
// Writes the held rewrites when they are due (as many held as were written
// since the durability point, or more bytes than the bound); 0 or e4write.
int Table_WriteHeldIfDue(DATA4 *data);
// Writes every held rewrite: the journal entries in one write and one
// flush, then the records in place in record order. e4write when that
// fails; the records not written stay held (the handle still shows them and
// its index agrees), to be tried again by the next batch.
int Table_WriteHeld(DATA4 *data);
// Puts the held images over records first .. first + count - 1 as read
// from the file into records (count records of the layout's length).
void Table_OverlayHeld(const DATA4 *data, uint32_t first, uint32_t count,
                       unsigned char *records);

// Table file (dbf_table.cpp).
DATA4 *Table_Open(CODE4 *code, const TablePaths &paths);
bool Table_ReadRecord(DATA4 *data, uint32_t recNo, unsigned char *out);
// Makes recNo current without reading it (see Lazy reads in DATA4);
// false when recNo is not a record of the file (then nothing changes).
bool Table_Load(DATA4 *data, uint32_t recNo);
// The current record's bytes, read now if they were not yet; null when
// there is no current record or it cannot be read (e4read is then set in
// the context, and the record stays current, unread).
unsigned char *Table_Image(DATA4 *data);
// Before a field write to bytes [from, to) of the current record: reads it
// if needed and keeps the file's copy in disk at the first change. false
// when there is no current record or it cannot be read.
bool Table_BeginChange(DATA4 *data, uint32_t from, uint32_t to);
// The count of change sessions begun on the table's file (by its identity,
// Os_Identity) by the handles of this process (Table_BeginIndexChange
// counts them): data->sessions points at it from Table_AttachSessions to
// Table_DetachSessions (at the release), and it lives while some open
// handle looks at it.
void Table_AttachSessions(DATA4 *data);
void Table_DetachSessions(DATA4 *data);
// At the start of a walk (d4top, d4bottom, d4seek, d4go) by a handle that
// is not changing the table: looks at the index's change mark (one small
// read) and, when another handle changed the table and is done, takes the
// table as it now is (Table_Refresh, and the index's roots read again);
// while another handle is changing it, the handle's entries are not
// trusted (viewStale) and nothing read before is reused. A table without
// an index has no mark: a walk from an end (fromAnEnd, d4top and d4bottom)
// reads its records afresh.
void Table_CheckView(DATA4 *data, bool fromAnEnd);
// Takes the table's files as they now are: a file another handle replaced
// (pack, memo compression) is opened again, the count and the sizes read
// again, the read-ahead dropped; the current record is read afresh where
// it is needed, and a change of it not yet written is kept (its changed
// bytes over the record as the file now has it). false when the files
// could not be read again (the handle keeps what it had).
bool Table_Refresh(DATA4 *data);
// Lets go of the handle as a killed process would: every file closed as it
// is, nothing written or removed (tests of what a kill leaves).
void Table_Abandon(DATA4 *data);
// Whether the selected tag's last entry may stand for the current record's
// bytes: it is the current record's, the index is sound, and no other
// handle of this process began changing the table since this one opened
// (engine_fields.cpp gives the argument). The key-served keyword and a
// filter's answer lean on it.
bool Table_TagEntryTrusted(const DATA4 *data);
// The table stands past its last record: no current record.
void Table_SetEnd(DATA4 *data);
// Writes a changed current record; 0 or an error (then the change is
// dropped and the record buffer holds the file's contents again).
int Table_Flush(DATA4 *data);
void Table_DropCache(DATA4 *data);
// Releases the files and buffers of the table (no writes).
void Table_Release(DATA4 *data);
int Table_Close(DATA4 *data);
bool Table_WriteHeaderCount(DATA4 *data);
RecordReader Table_Reader(DATA4 *data);
// Before the first change after an open: sets the index's mark. e4write
// for a handle that may not change the table (readOnly, or another live
// handle is changing it).
int Table_BeginIndexChange(DATA4 *data);
// How many times opening a table found its index damaged or stale and
// rebuilt it (since the process started).
long Table_IndexRepairCount();
// Reads the files again after they were replaced (pack, memo compress).
bool Table_Reopen(DATA4 *data);

// Header bytes for a table with this layout and count.
std::vector<unsigned char> Table_HeaderBytes(const RecordLayout &layout,
                                             unsigned char version,
                                             unsigned char flags,
                                             uint32_t count);
bool Table_LayoutHasMemo(const RecordLayout &layout);

// Memo file (fpt_memo.cpp).
bool Memo_OpenFile(DATA4 *data);
std::vector<unsigned char> Memo_NewFileBytes();
// Block number in a memo pointer field; 0 when there is none, -1 when the
// pointer is damaged.
long Memo_BlockOf(const FieldLayout &field, const unsigned char *record);
void Memo_SetBlock(const FieldLayout &field, unsigned char *record,
                   uint32_t block);
// Reads the memo at block; false when the block or its length does not fit
// in the file.
bool Memo_Read(DATA4 *data, uint32_t block, std::string *out);
// Writes the pending memo texts of the current record to new blocks (and
// the next-free mark) and sets the pointers in data->record; a memo's old
// blocks are never written over, so the record's old version keeps its
// memos until the new one is durable.
int Memo_WritePending(DATA4 *data);
void Memo_ClearPending(DATA4 *data);
void Memo_DropCache(DATA4 *data);
// A memo's blocks as written: block header, text, zeros to the block end.
std::vector<unsigned char> Memo_BlockImage(const std::string &text,
                                           uint32_t blockSize);
// Writes the memo file's next-free block into its header.
bool Memo_WriteNextFree(OsFile *file, uint64_t next);

// Pack and memo compress (engine_pack.cpp).
// Finishes or undoes a memo compression a crash interrupted; removes the
// temporary files of an interrupted pack. false when the files are left in
// a state the table cannot be opened from.
bool Pack_Recover(const TablePaths &paths);

// Index re-creation (engine_reindex.cpp): removes the temporary index file
// an interrupted i4create left (it is never used, so one that cannot be
// removed does no harm).
void Reindex_RemoveLeftover(const TablePaths &paths);

// Numbers.
long Number_Parse(const unsigned char *bytes, unsigned length);
void Number_Format(long value, unsigned length, unsigned decimals,
                   unsigned char *out);

#endif
