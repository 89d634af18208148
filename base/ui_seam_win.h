// The message seam's owner on Windows, for front-end code that shows a
// window of its own over the program's.
#ifndef QUORVANE_BASE_UI_SEAM_WIN_H
#define QUORVANE_BASE_UI_SEAM_WIN_H

#include <windows.h>

// The window a message shown now belongs to: the dialog the program runs
// (the last of a chain of modal dialogs over the main window), else the
// main window; null before the main window exists.
HWND Ui_OwnerWindow();

#endif
