// Copying from the page fields the program's way: every field, masked or
// not, has the edit control's usual context menu (Undo, Cut, Copy, Paste,
// Delete, Select All) whose Copy, like WM_COPY and Ctrl+C in a field, Edit
// Copy and the toolbar's Copy button, Copy User Name and Copy Password,
// puts the field's text on the clipboard through Clipboard_CopySecret.
#ifndef QUORVANE_SECTIONS_FIELD_COPY_WIN_H
#define QUORVANE_SECTIONS_FIELD_COPY_WIN_H

#include "base/app_state.h"

#include <windows.h>

// Gives every page field its context menu and copy handling (once, after
// the pages were created).
void FieldCopy_Attach();
// Copies the control's selection, or its whole text when nothing is
// selected; an empty text leaves the clipboard as it was.
void FieldCopy_CopyFrom(HWND control);
// Copies the control's whole text.
void FieldCopy_CopyWhole(HWND control);
// The control of the current section's page that shows field; null when
// the page has none (or field is null).
HWND FieldCopy_PageControl(SectionCode code, const char *field);
// The context menu of a field at screen point (x, y); a point of -1, -1
// (the context-menu key) places it at the field.
void FieldCopy_ShowMenu(HWND control, int x, int y);
// The menu as it stands for the field now: each item enabled as the edit
// control's own menu would have it, but Copy wherever the field holds text
// (masked or not; it copies the selection, or the whole text when nothing
// is selected). The caller destroys it.
HMENU FieldCopy_BuildMenu(HWND control);
// Runs one of the menu's commands (IDM_FIELD_*) on the field.
void FieldCopy_RunMenuCommand(HWND control, UINT command);

#endif
