// The CSV reader of import: RFC 4180 quoting (a quote in a quoted value
// doubled), line breaks inside quoted values, CRLF, LF or CR line ends, a
// last row with or without its line end, a UTF-8 byte-order mark or none;
// and KeePass 1.x's quoting, where a backslash makes the next character
// plain (\" a quote, \\ a backslash). Where a file bends the rules it is
// read as Python's csv module reads it: a quote inside an unquoted value is
// a plain character, and text after a closing quote joins the value.
//
// Every row keeps the line it starts on, for the reports. Empty lines are
// no rows. What the reader takes is bounded: a value of more than
// CSV_VALUE_MAX bytes, or a row of more than CSV_VALUES_MAX values, is no
// CSV the program knows, and reading stops there (the rows before it are
// kept); so does a quoted value still open at the end of the file.
#ifndef QUORVANE_SECTIONS_CSV_READER_H
#define QUORVANE_SECTIONS_CSV_READER_H

#include <cstddef>
#include <string>
#include <vector>

enum {
  CSV_VALUE_MAX = 1 << 20,  // bytes of one value
  CSV_VALUES_MAX = 512      // values of one row
};

enum CsvQuoting {
  CSV_QUOTES_DOUBLED,   // RFC 4180: "" in a quoted value is a quote
  CSV_QUOTES_BACKSLASH  // KeePass 1.x: \x is x, in and out of quotes
};

struct CsvRow {
  size_t line;  // the line the row starts on, from 1
  std::vector<std::string> values;
};

struct CsvContent {
  bool byteOrderMark = false;  // the text began with one (not in any value)
  std::vector<CsvRow> rows;
  // Where reading stopped before the end, and why ("" when it read all).
  size_t stopLine = 0;
  std::string stopReason;
};

// Reads text (a whole file) into rows.
CsvContent Csv_Parse(const std::string &text, CsvQuoting quoting);

#endif
