// The table engine's public interface: FoxPro 2.x tables (.dbf), memo files
// (.fpt) and structural compound indexes (.cdx).
//
// Conventions every operation keeps:
//  - Integer results: 0 success, r4eof (3) no record / end of table,
//    r4after (2) a seek that stopped on a greater key, negative an error.
//  - Handle results are null on failure.
//  - An operation on a null or closed handle does nothing and returns an
//    error (or null / 0 / an empty text for the accessors).
//  - One context, one thread: the engine takes no locks between threads.
//
// Two handles of one table (two d4open calls, in one process or in two,
// through one path or through another that leads to the same file):
//  - Only one handle changes the table at a time. A handle that has begun
//    changing a table with a structural index holds a lock on its index
//    file until its d4close; a change through another handle meanwhile
//    fails with e4write and writes nothing. (A table without an index
//    has no such lock: keep to one changing handle there yourself.)
//  - A handle opened while another one is changing the table cannot trust
//    the index: it opens without tags (record order), reads the records as
//    the file has them, and every change through it fails with e4write.
//  - Otherwise a second handle reads the table as it is. Every d4top,
//    d4bottom, d4seek and d4go of a handle that is not changing the table
//    first looks at the index's change mark (one small read, or none
//    while a count that every handle on this machine ticks after writing
//    a mark shows that none was written since the last look; on a network
//    drive, where another machine may write it, every look reads it):
//     - when another handle has changed the table since this one last
//       looked and is done (closed it), the handle takes the table as it
//       now is: its files (a packed or compressed table's new ones), its
//       count and its index;
//     - while another handle is changing it, the handle walks its index as
//       it last read it, but takes nothing of a record from it: the
//       keyword and the tag's filter come from the record as the file has
//       it, so a walk shows no keyword the record no longer has and no
//       record the filter now leaves out (a deleted one), though it may
//       miss a record the other handle added or gave a new key;
//     - a change another handle of this process begins is seen at once,
//       from the next field read on (the keyword and the filter then come
//       from the record, as above); one another process makes between two
//       looks is seen from the next look on (a walk that is under way may
//       show, until then, the keywords of the index as of its start beside
//       the other fields as the file has them).
//    But for that last case, what a handle shows of a record is one
//    version of it, as a handle wrote it whole.
//  - A table without an index has no such mark: its handles read the
//    records as the file has them (a walk from d4top or d4bottom reads
//    them afresh), with the count of their open (or of the start of their
//    own change, below).
//  - A handle that begins changing the table (its first record write,
//    d4pack, d4memoCompress or i4create) first takes the table as it then
//    is, so that it never writes what it read before another handle's
//    change over that change (its count, its memo file's end, and the
//    record being changed: the bytes its field writes changed go over the
//    record as the file then has it), and settles a rollback journal that
//    another handle left (see d4journalKept).
//  - When the handle that was changing a table ends without its d4close (a
//    crash), the next open finds its index stale and rebuilds it, and puts
//    back its journal.
//
// Damage: a file damaged beyond what d4open can check cheaply is found
// while the table is used, and is never read as the end of the table:
//  - e4index from d4top, d4bottom, d4skip or d4seek: the selected tag is
//    damaged (an entry naming a record the table does not have, a node
//    that cannot be read, sibling links that loop, a walk in one direction
//    over more entries than the table has records). The table then has no
//    current record, and its index is marked so that the next open
//    rebuilds it; i4create rebuilds it at once, without closing the table.
//  - e4data from d4open: the table's header does not describe its records
//    (for example a record length that is not the deletion byte plus the
//    fields).
//  - e4read, e4memo: a record or a memo could not be read.
//  - A move only positions: the record's bytes are read where they are
//    first needed. A record that cannot be read then (the file was cut
//    shorter by another program since the open, or a read fails) shows
//    there, never as zeros or blanks read with success and never as a
//    signal that ends the process (no read goes past the file's end as
//    the system has it): f4str and f4memoStr give "" and f4long 0, and the
//    context's errorCode is set to e4read; d4readRecord returns e4read;
//    d4deleted gives 0; field writes change nothing (f4memoAssign,
//    d4delete and d4recall return e4read); a move that needs the record
//    (the selected tag's filter, a step from it) returns e4read and leaves
//    no current record.
//
// Record buffer: f4assign and friends change the buffer of the current
// record only. A changed record is written when the table moves to
// another record (d4top, d4skip, d4go, d4seek), appends, packs, compresses
// its memo file or closes. A rewrite of a record the last durability point
// covered reaches the file at once when it is among the first since that
// point; in a longer run of rewrites it may be held by the handle (its
// reads and its index show it) until a later batch or the next durability
// point writes it, whose result then reports a failure. With no current
// record (empty table, or past the last record) assignments change nothing
// and nothing is written.
//
// Durability. A durability point is a d4flush, d4close, d4pack,
// d4memoCompress or i4create that returned 0 (d4pack, d4memoCompress and
// i4create begin with one, and their results are durable when they return),
// and a d4create that returned a table (its files are on the disk).
//  - Every change made before a durability point survives a cut of the
//    power, a system crash or a killed process after it.
//  - A cut before the next point may lose any of the changes made since
//    the last one (a killed process may too: a record appended since then
//    is taken in by the header's count only at the point), never one made
//    before it. It never leaves the table disagreeing with itself: each
//    record is its version at the last point or a later one, whole; the
//    count covers only records that are on the disk, whose memos are there
//    too; the index lists exactly the live records (it is rebuilt at the
//    open when it was being changed).
//  - The order that makes this so: memo blocks are flushed before the
//    records that point at them, records before the count that takes them
//    in, and the table before the index's "being changed" mark is cleared
//    (at the close); a changed memo goes to new blocks; a record the count
//    on disk covers is rewritten only after its old image was flushed to a
//    rollback journal beside the table (NAME.JR$), which the point empties
//    once the table is flushed and the next open puts back when a cut left
//    it holding entries and it fits the table (see d4journalKept; while
//    its writer lives, the journal's lock keeps other handles' opens away
//    from it); every replacement of a file by a rename (pack, memo
//    compress, i4create) is followed by a flush of the folder.
//  - A point that fails (an error result) leaves what it could not flush to
//    be lost or rolled back by a cut; the change stays in the table as far
//    as the open handle is concerned.
// A bulk load (many appends) flushes once, at its end.
#ifndef QUORVANE_STORAGE_ENGINE_H
#define QUORVANE_STORAGE_ENGINE_H

#include <cstddef>

// Result codes.
enum {
  r4success = 0,
  r4after = 2,
  r4eof = 3,
  e4open = -10,
  e4create = -20,
  e4read = -30,
  e4write = -40,
  e4memo = -50,
  e4index = -60,
  e4expr = -70,
  e4param = -80,
  e4data = -90
};

// The version code4init passes to the engine.
enum { ENGINE_VERSION = 6401 };

struct DATA4;   // an open table
struct FIELD4;  // a field of an open table
struct TAG4;    // a tag of an open table's structural index
struct CODE4State;

// The context. Two settings are public and may be changed after code4init:
//  errOpen: nonzero (the default) records a failed d4open as an error in
//           errorCode; 0 makes a failed open return null silently.
//  safety:  nonzero (the default) makes d4create refuse to replace an
//           existing file; 0 lets d4create replace it.
//  autoOpen: nonzero (the default) makes d4open open the table's
//           structural index; 0 opens the table without it (no tags), for a
//           caller that makes the index afresh with i4create before it
//           changes anything: changes made without the index leave the
//           index file stale.
struct CODE4 {
  int errOpen;
  int safety;
  int errorCode;      // last error, 0 none
  CODE4State *state;  // owned by the engine; null when not initialised
  int autoOpen;
};

// One entry of the field list handed to d4create; the list ends with an
// entry whose name is null.
struct FIELD4INFO {
  const char *name;
  int type;  // 'C', 'N', 'M' (also 'D', 'L' for foreign tables)
  unsigned short len;
  unsigned short dec;
  unsigned short nulls;
};

// One entry of the tag list handed to d4create; the list ends with an entry
// whose name is null. filter may be null or empty for no filter.
struct TAG4INFO {
  const char *name;
  const char *expression;
  const char *filter;
  short unique;
  unsigned short descending;
};

// Context.
int code4initLow(CODE4 *code, int version);
inline int code4init(CODE4 *code) { return code4initLow(code, ENGINE_VERSION); }
int code4closeAll(CODE4 *code);
int code4initUndo(CODE4 *code);

// Tables. A name without extension gets ".dbf"; the memo and index files
// take the same name with ".fpt" and ".cdx". The file name part is
// upper-cased; the directory part is used as given.
DATA4 *d4open(CODE4 *code, const char *name);
DATA4 *d4create(CODE4 *code, const char *name, const FIELD4INFO *fields,
                const TAG4INFO *tags);
// d4close writes a changed current record and makes every change durable
// before it lets go of the files; an error result says that a change could
// not be made durable (the handle is closed all the same).
int d4close(DATA4 *data);

// The rollback journal a cut or a kill left beside the table (see
// Durability) is put back by the next open only where it provably belongs:
// its head names the table it was written for (the header but its date and
// count, the count, the memo file's size), each entry the bytes its
// rewrite wrote, and every record it would put back must be made of those
// bytes (its old version, a new one, or a cut between them), none past
// the count the open accepts. A journal that does not fit (the table was
// replaced, packed, compressed, restored or made again since; a record was
// written by another program) puts back nothing: the table is left as it
// is, the open goes on, and the journal is kept aside as NAME.JR$.kept (or
// NAME.JR$.kept2 and on: an earlier one is never overwritten), a name no
// operation removes. d4journalKept gives that name, without its directory,
// when the open of this handle kept one aside (d4open, d4create, or the
// open inside a d4memoRepair of the same name just before, which this open
// reports), or when this handle settled another handle's leftover journal
// so at the start of its change; "" otherwise, and for a null or closed
// handle. The name stays until the handle closes.
const char *d4journalKept(DATA4 *data);

// A table whose header names a structural index that is missing, or whose
// tag definitions cannot be read at all, opens without tags (record order).
// d4create removes the temporary files an interrupted pack, memo
// compression or i4create of an earlier table of that name left behind,
// and its leftover rollback journal, which speaks of a table that is no
// more (e4create when one of them cannot be removed, or when the journal is
// a live handle's: that handle is changing the table).
// i4create makes the structural index of an open table afresh from the
// table's records with the given tags (the list ends with an unnamed
// entry), replacing any index it had, and marks the table as having one.
// It is also the repair of an index found damaged while the table is open
// (e4index from a move): the table stays open, and its TAG4 handles are
// replaced (look them up again with d4tag).
// The new file is written under a temporary name and then put in place.
// A changed current record is written first; the current record stays, and
// no tag is selected afterwards. Returns 0, e4param for no tags, e4index
// when a tag does not parse or the index cannot be written (then the
// table's index is as before), e4write on a handle that may not change the
// table, or another error.
int i4create(DATA4 *data, const TAG4INFO *tags);

// Repairs the memo file of the closed table name when it cannot be used
// (shorter than its 512-byte header, or a block size of 0); a sound memo
// file, a table without one or one that does not open is left alone. The
// damaged file is kept beside the table as NAME.FPT.damaged (or
// NAME.FPT.damaged2 and on: an earlier copy is never overwritten), a name
// no other operation removes. The new memo file keeps every memo that reads
// at a block size of 512; records whose memos do not read have their memo
// pointers cleared. The table's index is not changed (memo fields are not
// in keys). Returns 1 when it repaired the file (kept then receives the
// kept file's name, without its directory, at most keptSize - 1
// characters), 0 when nothing needed repair, or a negative error (e4write:
// then the table may keep its old memo file). Only a caller that owns the
// table asks for this: nothing else changes a memo file that cannot be
// used.
int d4memoRepair(CODE4 *code, const char *name, char *kept, unsigned keptSize);

// Positioning. With a tag selected, d4top, d4bottom, d4skip and d4seek
// follow the tag's order and skip records its filter leaves out.
//  - d4skip past the last record leaves no current record (d4eof is 1,
//    d4recNo is d4recCount + 1) and returns r4eof; before the first record
//    the first stays current and r4eof is returned.
//  - d4go to a number outside 1..d4recCount leaves no current record and
//    returns r4eof.
//  - d4seek needs a selected tag (e4index otherwise).
//  - A count beyond the number of records moves as far as the records go
//    (LONG_MAX and LONG_MIN included).
//  - e4index: the selected tag is damaged (see Damage above).
int d4top(DATA4 *data);
int d4bottom(DATA4 *data);
int d4skip(DATA4 *data, long count);
int d4go(DATA4 *data, long recNo);
int d4seek(DATA4 *data, const char *text);
int d4eof(DATA4 *data);
// Reads the current record's bytes now when they were not read yet (a move
// only positions): 0, r4eof when there is no current record, e4read when it
// cannot be read (see Damage: it stays current, unread).
int d4readRecord(DATA4 *data);

long d4recCount(DATA4 *data);
long d4recNo(DATA4 *data);
int d4deleted(DATA4 *data);

// Changes. d4appendBlank makes a new blank record current; like any change
// it reaches the file when the table moves, flushes or closes (with all the
// values assigned to it by then). d4flush writes a changed current record
// and makes every change so far durable (see Durability above); 0, or
// e4write when a file could not be written or flushed.
// d4pack leaves no current record; d4memoCompress keeps the current one.
// When a record reached the table but its index could not follow (a full
// disk), the operation returns e4index: the index is rebuilt from the table
// at the next open.
// d4pack tells a caller whether the records were renumbered: 0 and e4index
// mean the packed table replaced the old one (e4index: its index could not
// be rebuilt); e4write and e4read come from before the replacement, and
// every record keeps its number; e4open means the table could not be
// opened again afterwards and the handle is closed.
int d4appendBlank(DATA4 *data);
int d4delete(DATA4 *data);
int d4recall(DATA4 *data);
int d4flush(DATA4 *data);
int d4pack(DATA4 *data);
int d4memoCompress(DATA4 *data);

// Fields and tags; names compare without regard to case.
FIELD4 *d4field(DATA4 *data, const char *name);
int d4numFields(DATA4 *data);
FIELD4 *d4fieldJ(DATA4 *data, int position);  // 1-based
TAG4 *d4tag(DATA4 *data, const char *name);
TAG4 *d4tagSelected(DATA4 *data);
void d4tagSelect(DATA4 *data, TAG4 *tag);  // null: record order
int d4numTags(DATA4 *data);
TAG4 *d4tagJ(DATA4 *data, int position);  // 1-based

// A tag's definition as its index holds it: name (upper case), key
// expression and filter as written ("" for none), unique and descending
// flags. Empty texts and 0 for a null tag.
const char *t4alias(TAG4 *tag);
const char *t4expr(TAG4 *tag);
const char *t4filter(TAG4 *tag);
int t4unique(TAG4 *tag);
int t4descending(TAG4 *tag);

// Field access. f4str yields the full-width, blank-padded text in a buffer
// of the engine's that stays valid until the next f4str/f4memoStr of the
// same field or until the table moves; f4memoStr yields the whole memo text.
const char *f4str(FIELD4 *field);
const char *f4memoStr(FIELD4 *field);
unsigned f4len(FIELD4 *field);  // width in the record (memo: 10)
unsigned f4memoLen(FIELD4 *field);
int f4type(FIELD4 *field);
const char *f4name(FIELD4 *field);
void f4assign(FIELD4 *field, const char *text);
int f4memoAssign(FIELD4 *field, const char *text);
long f4long(FIELD4 *field);
int f4int(FIELD4 *field);
void f4assignLong(FIELD4 *field, long value);
void f4assignInt(FIELD4 *field, int value);

// Copies at most size - 1 bytes of from into to and terminates it; a size of
// 0 writes nothing. Returns the number of bytes copied.
unsigned u4ncpy(char *to, const char *from, unsigned size);

#endif
