// The CSV reader: one pass over the text, a state per position as in the
// description at the top of csv_reader.h.
#include "sections/csv_reader.h"

#include "sections/utf8_text.h"

#include <cstring>

namespace {
enum State {
  ROW_START,       // before the first value of a row (or between rows)
  VALUE_START,     // after a comma
  IN_VALUE,        // inside an unquoted value
  IN_QUOTED,       // inside a quoted value
  QUOTE_IN_QUOTED  // a quote inside a quoted value: doubled, or the end
};

struct Reader {
  Reader(const std::string &t, CsvQuoting q, CsvContent *o)
      : text(t), quoting(q), out(o) {}
  const std::string &text;
  CsvQuoting quoting;
  CsvContent *out;
  size_t pos = 0;
  size_t line = 1;  // of the character at pos
  State state = ROW_START;
  CsvRow row{};
  std::string value;

  // A line end at pos (CRLF, LF or CR): its length, 0 when none.
  size_t LineEnd() const {
    if (text[pos] == '\n') return 1;
    if (text[pos] != '\r') return 0;
    return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
  }
  bool Stop(const char *reason) {
    out->stopLine = row.line;
    out->stopReason = reason;
    return false;
  }
  bool Append(char c) {
    if (value.size() >= CSV_VALUE_MAX)
      return Stop("a value is longer than the program reads");
    value.push_back(c);
    return true;
  }
  bool EndValue() {
    if (row.values.size() >= CSV_VALUES_MAX)
      return Stop("a row has more values than the program reads");
    row.values.push_back(std::move(value));
    value.clear();
    return true;
  }
  void EndRow() {
    out->rows.push_back(std::move(row));
    row = CsvRow{};
    state = ROW_START;
  }
  // The last value and the row end at a line end of length end.
  bool EndRowAt(size_t end) {
    if (!EndValue()) return false;
    pos += end - 1;
    ++line;
    EndRow();
    return true;
  }
  // The escaped character after a backslash at pos (pos then on it).
  bool Escape() {
    ++pos;
    if (pos >= text.size()) return Append('\\');
    const size_t end = LineEnd();
    if (end == 0) return Append(text[pos]);
    for (size_t k = 0; k < end; ++k)
      if (!Append(text[pos + k])) return false;
    pos += end - 1;
    ++line;
    return true;
  }
  bool Step();
  void Run();
};

bool Reader::Step() {
  const char c = text[pos];
  const size_t end = LineEnd();
  const bool backslash = quoting == CSV_QUOTES_BACKSLASH && c == '\\';
  switch (state) {
    case ROW_START:
      if (end != 0) {  // an empty line: no row
        pos += end - 1;
        ++line;
        return true;
      }
      row.line = line;
      state = VALUE_START;
      return Step();
    case VALUE_START:
      if (c == '"') {
        state = IN_QUOTED;
        return true;
      }
      if (c == ',') return EndValue();
      if (end != 0) return EndRowAt(end);
      state = IN_VALUE;
      return Step();
    case IN_VALUE:
      if (backslash) return Escape();
      if (c == ',') {
        state = VALUE_START;
        return EndValue();
      }
      if (end != 0) return EndRowAt(end);
      return Append(c);
    case IN_QUOTED:
      if (backslash) return Escape();
      if (c == '"') {
        state = quoting == CSV_QUOTES_DOUBLED ? QUOTE_IN_QUOTED : IN_VALUE;
        return true;
      }
      if (end != 0) {
        for (size_t k = 0; k < end; ++k)
          if (!Append(text[pos + k])) return false;
        pos += end - 1;
        ++line;
        return true;
      }
      return Append(c);
    case QUOTE_IN_QUOTED:
      if (c == '"') {
        state = IN_QUOTED;
        return Append('"');
      }
      state = IN_VALUE;
      return Step();
  }
  return false;
}

void Reader::Run() {
  for (; pos < text.size(); ++pos)
    if (!Step()) return;
  switch (state) {
    case ROW_START:
      return;
    case IN_QUOTED:
      Stop("a quoted value is never closed");
      return;
    default:  // the last row has no line end
      if (EndValue()) EndRow();
      return;
  }
}
}  // namespace

CsvContent Csv_Parse(const std::string &text, CsvQuoting quoting) {
  CsvContent content;
  const size_t markLength = std::strlen(UTF8_BYTE_ORDER_MARK);
  content.byteOrderMark =
      text.compare(0, markLength, UTF8_BYTE_ORDER_MARK) == 0;
  Reader reader(text, quoting, &content);
  if (content.byteOrderMark) reader.pos = markLength;
  reader.Run();
  return content;
}
