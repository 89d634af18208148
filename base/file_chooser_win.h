// The system's file choosers (comdlg32: GetOpenFileNameA to pick a file to
// read, GetSaveFileNameA to name one to write), owned by the main window.
// A path comes back only when the person chose one and it fits the
// platform's 260-byte paths; a chooser that fails is told, with its error.
#ifndef QUORVANE_BASE_FILE_CHOOSER_WIN_H
#define QUORVANE_BASE_FILE_CHOOSER_WIN_H

#include <string>

enum FileChoice {
  FILE_CHOSEN,     // *path holds the full path
  FILE_CANCELLED,  // the person closed the chooser
  FILE_FAILED      // the chooser failed; the person has been told
};

struct FileChooser {
  const char *title;       // the chooser's caption
  const char *filter;      // pairs of NUL-ended texts, e.g. "CSV files
                           // (*.csv)\0*.csv\0All files (*.*)\0*.*\0"
  const char *defaultExt;  // added to a name typed without one ("csv")
  const char *fileName;    // the name proposed (saving); null: none
};

// A file that exists, to be read.
FileChoice File_ChooseToOpen(const FileChooser &chooser, std::string *path);
// A file to write; the chooser asks before an existing one is replaced.
FileChoice File_ChooseToSave(const FileChooser &chooser, std::string *path);

#endif
