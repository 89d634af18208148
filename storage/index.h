// The structural compound index (.cdx) as the table module sees it.
//
// The index module owns the .cdx file, its tags (TAG4) and their key and
// filter expressions. It knows nothing of the table file: records reach it
// as raw record images (deletion byte first) together with the table's
// RecordLayout, and a bulk build reads records through a callback.
//
// Order of calls the table module keeps:
//  - Index_Create / Index_Open when the table is created or opened;
//  - Index_BeginChange before the first change after an open (it sets the
//    index's "being changed" mark on disk), then Index_RecordWritten or
//    Index_RecordAppended for every record image written to the table,
//    after the table write; Index_Rebuild after a pack;
//  - Index_Close at a clean close (it clears the mark: see index.cpp for
//    the values it takes).
// A crash between the mark and the clean close leaves the mark set, and the
// next Index_Open rebuilds the index from the table.
//
// Two handles of one index (in one process or two): a handle holds the
// file's liveness lock (Os_TryLock) from the moment it sets the mark until
// its clean close, and only the holder writes the mark. An open that finds
// the mark set takes the lock to rebuild: when it cannot, the setter is
// alive and the open reports INDEX_BUSY. A change through a handle that
// cannot take the lock fails (e4write) before anything is written.
#ifndef QUORVANE_STORAGE_INDEX_H
#define QUORVANE_STORAGE_INDEX_H

#include "storage/engine.h"
#include "storage/layout.h"

#include <functional>
#include <string>

struct IndexFile;

// Reads record recNo (1-based) of the table into a buffer of the layout's
// record length; false when it cannot be read.
using RecordReader = std::function<bool(long recNo, unsigned char *record)>;

// Creates a fresh .cdx at path with the given tags (the list ends with an
// unnamed entry) over recCount existing records. Null when a tag expression
// or filter does not parse for this layout, or when the file cannot be
// written; then no file is left behind.
IndexFile *Index_Create(const std::string &path, const RecordLayout &layout,
                        const TAG4INFO *tags, long recCount,
                        const RecordReader &read);

// How Index_Open found the file. INDEX_UNREADABLE: the file is missing or
// cannot be opened, or its tag directory or a tag definition cannot be read
// at all, so there is nothing to rebuild from (the table may still be used
// without its index). INDEX_FAILED: the definitions were read but are not
// usable (a garbage tag expression), or a rebuild could not be written.
// INDEX_BUSY: the index needs a rebuild (its "being changed" mark is set,
// or it is damaged) but another live handle is changing the table, so it
// is left as it is, unread.
enum IndexOpenOutcome {
  INDEX_OPENED,
  INDEX_REBUILT,
  INDEX_FAILED,
  INDEX_UNREADABLE,
  INDEX_BUSY
};

// Opens the .cdx at path. A truncated, damaged or stale (mark set) index is
// rebuilt from the table's records, keeping its tag definitions when they
// can still be read; *outcome says which happened. Null when the index can
// be neither read nor rebuilt (INDEX_FAILED or INDEX_UNREADABLE).
IndexFile *Index_Open(const std::string &path, const RecordLayout &layout,
                      long recCount, const RecordReader &read,
                      IndexOpenOutcome *outcome);

// Writes the "being changed" mark if it is not set yet, taking the
// liveness lock first. When another handle has changed the index since
// this one read it, the index is read again first (Index_Reload), so that
// no node this handle cached is written over a newer one; one that can no
// longer be read so is left to be rebuilt at the next open. Returns 0,
// e4write when another live handle holds the lock, or another error.
int Index_BeginChange(IndexFile *index);

// How the index file stands against this handle's view of it (its cached
// nodes and its tags' roots), from one small read of its change mark (none
// while the file's slot on the change board has not moved since the last
// look found it CURRENT):
// CURRENT, no other handle has changed it since this one read it (always
// so while this handle is changing it); CHANGING, another handle is
// changing it (or one that was ended without its clean close); CHANGED,
// another handle changed it and is done: Index_Reload takes it in.
enum IndexView { INDEX_VIEW_CURRENT, INDEX_VIEW_CHANGING, INDEX_VIEW_CHANGED };
IndexView Index_CheckView(IndexFile *index);
// Drops the cached nodes and reads the tags' roots again, keeping the TAG4
// handles: the view becomes the file's as it now is. False (the view is as
// it was) when the file no longer holds this handle's tags as it parsed
// them, or this handle has changes of its own waiting.
bool Index_Reload(IndexFile *index);

// Damage was found in the index (by this module or by its caller, for
// example an entry naming a record the table does not have): the mark is
// set and stays set, so that the next open rebuilds the index.
void Index_NoteDamage(IndexFile *index);

// Record recNo was rewritten from oldRecord to newRecord: every tag whose
// key or filter result changed moves the record's entry. Returns 0 or an
// error.
int Index_RecordWritten(IndexFile *index, long recNo,
                        const unsigned char *oldRecord,
                        const unsigned char *newRecord);

// Record recNo was appended with the image record.
int Index_RecordAppended(IndexFile *index, long recNo,
                         const unsigned char *record);

// Rebuilds every tag from the table's records (after a pack).
int Index_Rebuild(IndexFile *index, long recCount, const RecordReader &read);

// Flushes, clears the mark and closes. Null does nothing.
void Index_Close(IndexFile *index);
// Makes Index_Close leave the mark set (the table under it could not be
// made durable), so that the next open rebuilds the index.
void Index_LeaveMarked(IndexFile *index);
// Closes the file as a killed process leaves it: nothing written, the mark
// as it is (tests of what a kill leaves).
void Index_Abandon(IndexFile *index);

// Tags: lookup by name (cut to 10 characters, without regard to case).
TAG4 *Index_FindTag(IndexFile *index, const char *name);
int Index_TagCount(IndexFile *index);
TAG4 *Index_TagAt(IndexFile *index, int position);  // 0-based

// Ordered access to one tag. Positions are (key, recNo) pairs; the key of a
// record is computed with Tag_KeyOf. Each call returns 0 and sets *recNo,
// or r4eof when there is no such entry.
int Tag_First(TAG4 *tag, long *recNo);
int Tag_Last(TAG4 *tag, long *recNo);
// The entry after (direction 1) or before (-1) the entry of record recNo
// whose record image is record. When that record is not in the tag (its
// filter leaves it out), the neighbour of the place it would have.
int Tag_Step(TAG4 *tag, const unsigned char *record, long recNo, int direction,
             long *nextRecNo);
// The first entry whose key starts with text (0), else the first greater
// entry (r4after), else r4eof. Trailing blanks of text do not count; a text
// longer than the key is cut to the key length.
int Tag_Seek(TAG4 *tag, const char *text, long *recNo);
// Whether record passes the tag's filter (true when there is none).
bool Tag_Accepts(TAG4 *tag, const unsigned char *record);
// Whether the tag has a filter (Tag_Accepts then needs the record).
bool Tag_HasFilter(TAG4 *tag);
// Whether the entry the tag handed out last is record recNo's and the tree
// has not changed since: Tag_Step from recNo then starts there and does not
// look at the record image it is given.
bool Tag_Holds(TAG4 *tag, long recNo);
// Whether the entry the tag handed out last is record recNo's, still in the
// tree, and the index has found no damage and failed no write: the entry
// is then as it was made from a record image, its key that image's key and
// the filter's answer for it yes (see engine_fields.cpp for when that image
// is the record's now).
bool Tag_EntryTrusted(TAG4 *tag, long recNo);
// The key of the entry the tag handed out last, when that entry is record
// recNo's and still in the tree, the tag's key is the character field of
// length bytes at offset of the record as it stands (no function of it), and
// the index has found no damage; null otherwise. The bytes are the field's
// bytes as they were when the entry was made (see engine_fields.cpp for
// when that is the record's now).
const std::string *Tag_FieldKey(TAG4 *tag, long recNo, unsigned offset,
                                unsigned length);

#endif
