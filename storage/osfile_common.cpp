// State shared by both versions of the file layer.
#include "storage/osfile.h"

OsFaultHook g_osFaultHook = nullptr;

void Os_SetFaultHook(OsFaultHook hook) { g_osFaultHook = hook; }

bool Os_IsOpen(const OsFile *file) {
  return file != nullptr && file->handle != -1;
}
