// State shared by both versions of the file layer.
#include "storage/osfile.h"
#include "storage/osfile_sys.h"

#include <cstring>

// Shared with the platform files, which ask it before create, write, truncate, sync and replace;
// null allows them all.
OsFaultHook g_osFaultHook = nullptr;

void Os_SetFaultHook(OsFaultHook hook) { g_osFaultHook = hook; }

namespace {
OsChangeHook g_osChangeHook = nullptr;
}

void Os_SetChangeHook(OsChangeHook hook) { g_osChangeHook = hook; }

bool Os_ChangeHookSet() { return g_osChangeHook != nullptr; }

// A part with null bytes stands for a run of zeros: "ab" followed by {nullptr, 3} gives five
// bytes.
void Os_JoinParts(const OsPart *parts, size_t count, std::string *out) {
  out->clear();
  for (size_t i = 0; i < count; ++i) {
    if (parts[i].bytes == nullptr) {
      out->append(parts[i].size, '\0');
    } else {
      out->append(static_cast<const char *>(parts[i].bytes), parts[i].size);
    }
  }
}

void Os_ReportChange(const char *operation, const std::string &path,
                     const std::string *target, uint64_t offset,
                     const void *bytes, uint64_t size) {
  if (g_osChangeHook == nullptr) return;
  // The change points at the caller's path and bytes, so a hook must copy whatever it keeps.
  OsChange change{operation, &path, target, offset, bytes, size};
  g_osChangeHook(change);
}

bool Os_IsOpen(const OsFile *file) {
  return file != nullptr && file->handle != -1;
}

// Flushes a file by its path through a short-lived handle, which is closed even when the flush
// fails.
bool Os_SyncClosed(const std::string &path) {
  OsFile file;
  if (!Os_Open(&file, path, OS_OPEN_READWRITE)) return false;
  bool ok = Os_Sync(&file);
  Os_Close(&file);
  return ok;
}

// The held run (Os_HoldWrite). Invariant: held is empty, or holds the bytes
// from heldAt that the file is to have once the run is written; every call
// below that reads, writes elsewhere, flushes or cuts the file writes the
// run first.
namespace {
// A run is written once it holds this many bytes.
const size_t kHeldRun = 1024 * 1024;

uint64_t HeldEnd(const OsFile *file) {
  return file->heldAt + file->held.size();
}

// Whether size bytes at offset lie inside the held run.
bool Within(const OsFile *file, uint64_t offset, uint64_t size) {
  return !file->held.empty() && offset >= file->heldAt &&
         offset <= HeldEnd(file) && size <= HeldEnd(file) - offset;
}
}  // namespace

bool Os_WriteHeld(OsFile *file) {
  if (file->held.empty()) return true;
  // A file cut shorter by another program since the run began is not
  // written past its new end: the gap would read as zeros.
  uint64_t now = 0;
  if (!OsSys_LengthNow(file, &now) || now < file->heldFloor) return false;
  const OsPart run = {file->held.data(), file->held.size()};
  if (!OsSys_WriteParts(file, file->heldAt, &run, 1)) return false;
  // A full run's bytes start for the disk now: the durability point that
  // follows a long run of appends then waits for little more than the
  // last of them.
  if (file->held.size() >= kHeldRun)
    OsSys_StartWriteBack(file, file->heldAt, file->held.size());
  file->held.clear();
  return true;
}

bool Os_HoldWrite(OsFile *file, uint64_t offset, const OsPart *parts,
                  size_t count) {
  if (!Os_IsOpen(file)) return false;
  uint64_t size = 0;
  for (size_t i = 0; i < count; ++i) size += parts[i].size;
  if (!file->held.empty() &&
      (offset < file->heldAt || offset > HeldEnd(file)) &&
      !Os_WriteHeld(file)) {
    return false;
  }
  if (file->held.empty()) {
    uint64_t now = 0;
    if (!OsSys_LengthNow(file, &now)) return false;
    file->heldAt = offset;
    file->heldFloor = now < offset ? now : offset;
  }
  size_t at = static_cast<size_t>(offset - file->heldAt);
  if (at + size > file->held.size())
    file->held.resize(static_cast<size_t>(at + size));
  for (size_t i = 0; i < count; ++i) {
    unsigned char *to = file->held.data() + at;
    if (parts[i].bytes == nullptr) {
      std::memset(to, 0, parts[i].size);
    } else if (parts[i].size > 0) {
      std::memcpy(to, parts[i].bytes, parts[i].size);
    }
    at += parts[i].size;
  }
  return file->held.size() < kHeldRun || Os_WriteHeld(file);
}

bool Os_ReadAt(OsFile *file, uint64_t offset, void *buffer, size_t size) {
  if (file->held.empty() || Os_WriteHeld(file))
    return OsSys_ReadAt(file, offset, buffer, size);
  // The run could not be written: what it holds comes from it.
  if (offset > HeldEnd(file) || size > HeldEnd(file) - offset) {
    return offset + size <= file->heldAt &&
           OsSys_ReadAt(file, offset, buffer, size);
  }
  size_t below =
      offset < file->heldAt ? static_cast<size_t>(file->heldAt - offset) : 0;
  if (below > size) below = size;
  if (below > 0 && !OsSys_ReadAt(file, offset, buffer, below)) return false;
  std::memcpy(static_cast<unsigned char *>(buffer) + below,
              file->held.data() + (offset + below - file->heldAt),
              size - below);
  return true;
}

// A write inside the held run changes the run (it is newer than what the
// run holds there).
bool Os_WriteAt(OsFile *file, uint64_t offset, const void *buffer,
                size_t size) {
  if (Within(file, offset, size)) {
    const OsPart part = {buffer, size};
    return Os_HoldWrite(file, offset, &part, 1);
  }
  return Os_WriteHeld(file) && OsSys_WriteAt(file, offset, buffer, size);
}

bool Os_WriteParts(OsFile *file, uint64_t offset, const OsPart *parts,
                   size_t count) {
  uint64_t size = 0;
  for (size_t i = 0; i < count; ++i) size += parts[i].size;
  if (Within(file, offset, size))
    return Os_HoldWrite(file, offset, parts, count);
  return Os_WriteHeld(file) && OsSys_WriteParts(file, offset, parts, count);
}

bool Os_Size(OsFile *file, uint64_t *size) {
  if (!OsSys_Size(file, size)) return false;
  if (!file->held.empty() && HeldEnd(file) > *size) *size = HeldEnd(file);
  return true;
}

bool Os_Refresh(OsFile *file) {
  Os_WriteHeld(file);
  return OsSys_Refresh(file);
}

bool Os_Truncate(OsFile *file, uint64_t size) {
  if (file->heldAt >= size) {
    file->held.clear();
  } else if (HeldEnd(file) > size) {
    file->held.resize(static_cast<size_t>(size - file->heldAt));
  }
  return Os_WriteHeld(file) && OsSys_Truncate(file, size);
}

bool Os_Sync(OsFile *file) { return Os_WriteHeld(file) && OsSys_Sync(file); }

void Os_Close(OsFile *file) {
  // A run that cannot be written now is lost, as a kill would lose it.
  Os_WriteHeld(file);
  std::vector<unsigned char>().swap(file->held);
  file->heldAt = 0;
  file->heldFloor = 0;
  OsSys_Close(file);
}
