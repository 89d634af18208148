// Writing CSV as RFC 4180 has it: every value in quotes, a quote inside one
// doubled, rows ended by CRLF. Line breaks inside a value stay as they are.
#ifndef QUORVANE_SECTIONS_CSV_WRITER_H
#define QUORVANE_SECTIONS_CSV_WRITER_H

#include <string>
#include <vector>

// Appends one row to out.
void Csv_AppendRow(const std::vector<std::string> &values, std::string *out);

#endif
