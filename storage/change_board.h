// The change board: a small table of counters in memory that every process
// of this user on this machine shares (on Windows, of this logon session),
// so that a handle can tell without a system call that no handle has
// written a file's change mark since it last looked at the file.
//
// Invariants:
//  - A file has one slot, chosen by a hash of its identity (Os_Identity);
//    files whose hashes meet share a slot, which only makes their readers
//    look at the files more often.
//  - A slot's count only grows. A handle that writes bytes of a file's
//    change mark ticks the file's slot after the write and before anything
//    the mark announces (a record or page write, a close's return).
//  - A reader that read the slot's count, then the mark from the file, and
//    later finds the same count, knows the mark is still what it read.
//  - A file on a disk other machines may share (a network drive), or one
//    where the board cannot be had, has no slot: its readers read the mark
//    every time.
#ifndef QUORVANE_STORAGE_CHANGE_BOARD_H
#define QUORVANE_STORAGE_CHANGE_BOARD_H

#include <cstdint>
#include <string>

// The slot of the file at path whose identity is given; -1 when it has
// none (see above).
int ChangeBoard_Slot(const std::string &path, const std::string &identity);
// The slot's count now (false for slot -1: nothing is known).
bool ChangeBoard_Read(int slot, uint64_t *count);
// Adds one to the slot's count (nothing for slot -1).
void ChangeBoard_Tick(int slot);

// For the platform versions: the slot for an identity among slots.
uint32_t ChangeBoard_Hash(const std::string &identity, uint32_t slots);

#endif  // QUORVANE_STORAGE_CHANGE_BOARD_H
