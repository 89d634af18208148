// State shared by both versions of the file layer.
#include "storage/osfile.h"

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
