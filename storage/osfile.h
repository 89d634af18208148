// The thin file layer under the engine: the few calls it needs, with a
// POSIX and a Win32 version. Offsets and sizes are 64-bit; every call
// reports failure instead of throwing.
//
// A fault hook lets tests make writes fail (a full disk) or count them; a
// change hook lets them record every change the layer makes to the files
// and folders (the crash-state test rebuilds what a power cut may leave).
#ifndef QUORVANE_STORAGE_OSFILE_H
#define QUORVANE_STORAGE_OSFILE_H

#include <cstdint>
#include <string>
#include <vector>

struct OsFile {
  intptr_t handle = -1;  // an fd, or a HANDLE; -1 when not open
  std::string path;      // as opened, for the fault hook
  // Where the platform layer writes through a shared mapping (POSIX): the
  // mapping, the bytes reserved on disk for it, and the file's size as its
  // writes made it (the reserve beyond it is cut off at the close).
  void *map = nullptr;
  uint64_t reserved = 0;
  uint64_t size = 0;
  // Set by the caller after the open: every write goes to the system as it
  // is, with no mapping and no reserve (a small file flushed after each
  // write, as the rollback journal: a reserve would be cut at every flush).
  bool plainWrites = false;
  // The run Os_HoldWrite holds: bytes from heldAt not yet written; the
  // file had at least heldFloor bytes before them when the run began.
  std::vector<unsigned char> held;
  uint64_t heldAt = 0;
  uint64_t heldFloor = 0;
};

enum OsOpenMode { OS_OPEN_READWRITE, OS_OPEN_READONLY, OS_CREATE_TRUNCATE };

bool Os_Open(OsFile *file, const std::string &path, OsOpenMode mode);
void Os_Close(OsFile *file);
bool Os_IsOpen(const OsFile *file);
// Reads exactly size bytes at offset; false on a short read or an error.
bool Os_ReadAt(OsFile *file, uint64_t offset, void *buffer, size_t size);
// Writes exactly size bytes at offset; false when not all were written.
// A write has reached the operating system when the call returns (a killed
// process loses nothing written), though not necessarily the disk.
bool Os_WriteAt(OsFile *file, uint64_t offset, const void *buffer, size_t size);
// One part of a write made of several: size bytes, or size zeros when
// bytes is null.
struct OsPart {
  const void *bytes;
  size_t size;
};
// Writes the parts one after another from offset, as one write (one call
// of each hook): a record with the end-of-file mark after it, a memo's
// block header, text and padding, without first copying them together.
bool Os_WriteParts(OsFile *file, uint64_t offset, const OsPart *parts,
                   size_t count);
// Writes the parts at offset as Os_WriteParts does, but holds them in the
// handle instead: appends that follow one another (each where the last
// ended, or over its last bytes, as a record over the end-of-file mark
// before it) reach the system as one write of up to about 1 MB, when the
// run is full or at the next other call on the file (a read, a write
// elsewhere, its size, a flush, a cut, its close). A process killed before
// then loses the run. The hooks see the run's write when it is made. A run
// that cannot be written stays held: the call that wrote it reports the
// failure (the hold, a write, Os_Sync), reads still see its bytes, and the
// next call tries again. A write (Os_WriteAt, Os_WriteParts) that falls
// inside the held run changes the run instead of the file.
bool Os_HoldWrite(OsFile *file, uint64_t offset, const OsPart *parts,
                  size_t count);
// Writes the held run now; true when nothing stays held.
bool Os_WriteHeld(OsFile *file);
// The size of the file, the held run's bytes included.
bool Os_Size(OsFile *file, uint64_t *size);
// Takes the file's size from the system again: another handle or program
// may have grown or cut it since this handle's last look. (A handle that
// writes through a mapping keeps the size its own writes made.)
bool Os_Refresh(OsFile *file);
// A text naming the file itself (its device and file number): the same
// through every path that leads to it, another for a file that replaced it
// under the same name. False when the system cannot tell.
bool Os_Identity(OsFile *file, std::string *id);
bool Os_PathIdentity(const std::string &path, std::string *id);
bool Os_Truncate(OsFile *file, uint64_t size);
// Flushes the file's data to the disk.
bool Os_Sync(OsFile *file);
// Flushes a file that was written and closed.
bool Os_SyncClosed(const std::string &path);

bool Os_Exists(const std::string &path);
// Whether opening path for writing fails because the system refuses it
// (access denied, a write-protected file or disk), told from the open's
// own error; false when it opens, or fails for another cause (missing,
// held open by another program).
bool Os_WriteRefused(const std::string &path);
bool Os_Remove(const std::string &path);
// Replaces to with from in one step (from ceases to exist). On Windows the
// replacement is on the disk when the call returns (write-through).
bool Os_Replace(const std::string &from, const std::string &to);
// Flushes a directory's entries (after a create, replace or remove); on
// Windows, where files are flushed with their entries and replacements are
// written through, there is nothing more to do.
bool Os_SyncDirectory(const std::string &directory);

// The liveness lock: an exclusive lock on one byte far past any data of
// the file (so no read or write of the file is ever blocked by it), held
// through this handle only. Another handle, in this process or another,
// cannot take it while it is held; the operating system releases it when
// the handle closes or its process ends, a crash included. Os_TryLock does
// not wait: false when another handle holds the lock (or the platform
// cannot lock).
bool Os_TryLock(OsFile *file);
void Os_Unlock(OsFile *file);

// Test hook: when set, it is asked before every write, truncate or sync;
// returning false makes that call fail as a full disk would.
using OsFaultHook = bool (*)(const char *operation, const std::string &path);
void Os_SetFaultHook(OsFaultHook hook);

// Test hook: when set, it is told of every change after it was made.
// operation is "create" (a file made or emptied), "write" (bytes at
// offset), "truncate" (to size), "sync", "replace" (path takes target's
// place: path is the old name, target the new), "remove" or "syncdir".
struct OsChange {
  const char *operation;
  const std::string *path;
  const std::string *target;  // replace only, else null
  uint64_t offset;            // write only
  const void *bytes;          // write only
  uint64_t size;              // write: bytes; truncate: the new size
};
using OsChangeHook = void (*)(const OsChange &change);
void Os_SetChangeHook(OsChangeHook hook);
// The parts of a write one after another in out.
void Os_JoinParts(const OsPart *parts, size_t count, std::string *out);
// Whether a change hook is set (a write of parts is then joined for it).
bool Os_ChangeHookSet();
// Tells the change hook (the platform layers call it).
void Os_ReportChange(const char *operation, const std::string &path,
                     const std::string *target = nullptr, uint64_t offset = 0,
                     const void *bytes = nullptr, uint64_t size = 0);

#endif
