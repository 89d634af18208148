// An import's preview as the person reads it before choosing Import or
// Cancel: one sentence of what it adds, and the details, a block each for
// the records per section, the values cut to their field's width, the
// characters the ANSI code page cannot hold, the keywords that are there
// already, the rows left out and the passwords left empty. No value of a
// field is shown, only where it is (line, section, keyword, field).
#ifndef QUORVANE_SECTIONS_IMPORT_REPORT_H
#define QUORVANE_SECTIONS_IMPORT_REPORT_H

#include "sections/import_preview.h"

#include <string>

// "12 records from this Bitwarden file will be added. None of the records
// there is changed."; or why nothing would be.
std::string Import_PreviewSummary(const ImportPreview &preview);

// The details, UTF-8, one line each, lines ended by CRLF; a block is left
// out when it would be empty.
std::string Import_PreviewDetails(const ImportPreview &preview);

#endif
