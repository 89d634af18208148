// Writing one CSV row.
#include "sections/csv_writer.h"

void Csv_AppendRow(const std::vector<std::string> &values, std::string *out) {
  for (size_t i = 0; i < values.size(); ++i) {
    if (i > 0) out->push_back(',');
    out->push_back('"');
    for (char c : values[i]) {
      if (c == '"') out->push_back('"');
      out->push_back(c);
    }
    out->push_back('"');
  }
  out->append("\r\n");
}
