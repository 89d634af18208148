// The platform versions of the file layer's calls that touch a file's
// bytes or size (osfile_posix.cpp, osfile_w32.cpp, osfile_mem.cpp). The
// Os_ calls of osfile.h (osfile_common.cpp) write a file's held run
// (Os_HoldWrite) first and then call these.
#ifndef QUORVANE_STORAGE_OSFILE_SYS_H
#define QUORVANE_STORAGE_OSFILE_SYS_H

#include "storage/osfile.h"

bool OsSys_ReadAt(OsFile *file, uint64_t offset, void *buffer, size_t size);
bool OsSys_WriteAt(OsFile *file, uint64_t offset, const void *buffer,
                   size_t size);
bool OsSys_WriteParts(OsFile *file, uint64_t offset, const OsPart *parts,
                      size_t count);
bool OsSys_Size(OsFile *file, uint64_t *size);
bool OsSys_Refresh(OsFile *file);
// The file's length as the system has it now (another program may have
// cut it), whatever this handle wrote or reserved.
bool OsSys_LengthNow(OsFile *file, uint64_t *length);
bool OsSys_Truncate(OsFile *file, uint64_t size);
bool OsSys_Sync(OsFile *file);
// Asks the system to begin writing size bytes at offset to the disk, not
// waiting for it (a later Os_Sync then has less left to wait for); may do
// nothing.
void OsSys_StartWriteBack(OsFile *file, uint64_t offset, uint64_t size);
void OsSys_Close(OsFile *file);

#endif  // QUORVANE_STORAGE_OSFILE_SYS_H
