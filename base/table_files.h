// The files the table engine keeps for a table name (the name handed to
// d4open, without extension): the file part upper-cased, with .DBF, .FPT
// and .CDX, in the name's own folder.
#ifndef QUORVANE_BASE_TABLE_FILES_H
#define QUORVANE_BASE_TABLE_FILES_H

#include <string>

struct TableFiles {
  std::string folder;  // the name's folder, without a final separator
  std::string stem;    // the upper-cased file part: "WWW7"
  std::string dbf, fpt, cdx;
};

TableFiles Table_Files(const std::string &name);

// Whether a file name (without folder) is one the engine keeps beside the
// table stem besides its three files: its rollback journal (STEM.JR$) and
// the temporary files of a pack, a memo compression or an index rebuild,
// all named STEM.xx$.
bool Table_IsScratchName(const std::string &stem, const std::string &file);

// Whether a file name (without folder) is a rollback journal the engine
// kept aside beside the table stem because it no longer fitted the table
// (STEM.JR$.kept, STEM.JR$.kept2, ...): never applied, never removed by the
// engine.
bool Table_IsKeptJournalName(const std::string &stem, const std::string &file);

#endif
