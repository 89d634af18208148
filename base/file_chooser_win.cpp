// The file choosers, with their results checked: FALSE is a cancel only
// when CommDlgExtendedError says nothing went wrong.
#include "base/file_chooser_win.h"

#include "base/ui_seam.h"
#include "base/ui_seam_win.h"

#include <windows.h>

#include <commdlg.h>

#include <cstdio>
#include <cstring>

namespace {

// The longest path the program's file calls take, with its terminator.
enum { CHOSEN_PATH_SIZE = MAX_PATH };

void File_ReportFailure(const FileChooser &chooser, DWORD error) {
  char text[256];
  if (error == FNERR_BUFFERTOOSMALL || error == FNERR_INVALIDFILENAME) {
    std::snprintf(text, sizeof text,
                  "The file's path is longer than the %d characters the "
                  "program can use, or is not a valid name. Choose a file "
                  "in a folder with a shorter path.",
                  CHOSEN_PATH_SIZE - 1);
  } else {
    std::snprintf(text, sizeof text,
                  "The file chooser could not be shown (error 0x%04lX).",
                  static_cast<unsigned long>(error));
  }
  Ui_MessageBox(text, chooser.title, MB_OK | MB_ICONERROR);
}

FileChoice File_Choose(const FileChooser &chooser, bool save,
                       std::string *path) {
  char buffer[CHOSEN_PATH_SIZE] = {};
  if (save && chooser.fileName != nullptr)
    lstrcpynA(buffer, chooser.fileName, sizeof buffer);
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = Ui_OwnerWindow();
  ofn.lpstrFilter = chooser.filter;
  ofn.nFilterIndex = 1;
  ofn.lpstrFile = buffer;
  ofn.nMaxFile = sizeof buffer;
  ofn.lpstrTitle = chooser.title;
  ofn.lpstrDefExt = chooser.defaultExt;
  // The program's own folder is never made the current one: every path it
  // forms is a full one, and a chooser left there would point the next
  // chooser at the tables.
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
              OFN_PATHMUSTEXIST |
              (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  if (!chosen) {
    const DWORD error = CommDlgExtendedError();
    if (error == 0) return FILE_CANCELLED;
    File_ReportFailure(chooser, error);
    return FILE_FAILED;
  }
  const size_t length = strnlen(buffer, sizeof buffer);
  if (length == 0 || length >= sizeof buffer) {
    File_ReportFailure(chooser, FNERR_BUFFERTOOSMALL);
    return FILE_FAILED;
  }
  path->assign(buffer, length);
  return FILE_CHOSEN;
}

}  // namespace

FileChoice File_ChooseToOpen(const FileChooser &chooser, std::string *path) {
  return File_Choose(chooser, false, path);
}

FileChoice File_ChooseToSave(const FileChooser &chooser, std::string *path) {
  return File_Choose(chooser, true, path);
}
