// Writing an import: the preview's records appended to the account's
// section tables, all or nothing.
//
// Each table that takes records is copied into a folder of the import's
// own inside the account's folder, the records are appended to the copies
// through the engine, and each copy is closed (its durability point). Only
// then do the copies take the tables' places, one rename per file (memo,
// index, table, so that a table never points at memos its memo file lacks),
// and the folder is flushed. Until the renames the tables are not written
// at all; a rename or the flush that fails puts back the files already
// replaced (from copies of them kept for that), so that a failure anywhere
// leaves every table byte for byte as it was. Import never replaces or
// changes a record that is there: it only appends.
//
// Passwords are scrambled with the account's id as a page save scrambles
// them. The account's section tables must be closed meanwhile (an open one
// is refused): the front end closes the open section first and opens it
// again afterwards.
#ifndef QUORVANE_SECTIONS_IMPORT_APPLY_H
#define QUORVANE_SECTIONS_IMPORT_APPLY_H

#include "base/app_state.h"
#include "sections/import_preview.h"

#include <string>

// The name of the import's folder inside the account's folder; a leftover
// one (the program stopped during an import) is removed by the next import.
#define IMPORT_FOLDER_NAME "~import"

// Adds the records; "" when they were all added (or there were none),
// else the sentence to show: "Nothing was imported: <cause>."
std::string Import_Apply(const ImportPreview &preview, AccountId accountId);

#endif
