// The export: every record of an account's nine section tables written to
// one UTF-8 CSV file, for the person to take to another keeper. The file
// holds every secret as typed (passwords unscrambled), so it is made for
// the person alone (base/private_files.h).
//
// The columns are the program's own (csv_columns.h): KeePassXC's ten, then
// one for every other field of every section. A row per record, section by
// section in the order of SECTIONS and each table's records in record
// order (deleted ones left out), so that an import into a new account
// gives the same tables. The notes of a row are the record's notes and,
// after a CRLF, a "Label: value" line for each of its other fields that
// has a value.
//
// The file is written under a name of its own beside the path, flushed,
// and only then takes the path's place: a failure leaves a file already
// at the path as it was.
#ifndef QUORVANE_SECTIONS_CSV_EXPORT_H
#define QUORVANE_SECTIONS_CSV_EXPORT_H

#include "base/app_state.h"

#include <string>

// The rows of the account's tables (header first), as the file holds them.
// False, with *cause saying why, when a table that is there cannot be read;
// a section whose table is missing has no rows.
bool Export_Rows(AccountId accountId, std::string *csv, std::string *cause);

// Writes the export to path; "" when it was written, else the sentence to
// show: "The export could not be written: <cause>." The open section's
// table must have been flushed or closed first, so that its last change is
// in the file the export reads.
std::string Export_WriteCsv(AccountId accountId, const std::string &path);

#endif
