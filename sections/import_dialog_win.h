// The import's preview as a dialog of its own ("Import Preview", template
// 170): what the import would add and everything it would cut, change or
// leave out, shown before anything is written; Import or Cancel.
#ifndef QUORVANE_SECTIONS_IMPORT_DIALOG_WIN_H
#define QUORVANE_SECTIONS_IMPORT_DIALOG_WIN_H

#include "sections/import_preview.h"

#include <windows.h>

// Shows the preview; true when the person chose Import. A preview that
// adds no record offers Cancel alone.
bool Import_AskPreview(const ImportPreview &preview);

INT_PTR CALLBACK ImportPreviewDialog(HWND dialog, UINT message, WPARAM wParam,
                                     LPARAM lParam);

#endif
