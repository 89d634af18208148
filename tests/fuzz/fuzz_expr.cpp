// Fuzzes the expression parser and evaluator: the input's first byte
// says how much of the rest is expression text; what follows is the
// record image it is evaluated over (a fixed layout).
#include "storage/cdx_key.h"
#include "storage/expr.h"

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

RecordLayout Fuzz_Layout() {
  RecordLayout layout;
  struct Field {
    const char *name;
    char type;
    unsigned length;
  };
  const Field fields[] = {
      {"NAME", 'C', 10}, {"CITY", 'C', 5}, {"AMOUNT", 'N', 6}, {"RATE", 'F', 8},
      {"BORN", 'D', 8},  {"OK", 'L', 1},   {"NOTES", 'M', 10}};
  unsigned offset = 1;
  for (const Field &f : fields) {
    layout.fields.push_back(FieldLayout{f.name, f.type, offset, f.length, 0});
    offset += f.length;
  }
  layout.recordLength = offset;
  return layout;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  static const RecordLayout layout = Fuzz_Layout();
  if (size == 0) return 0;
  size_t textLength = std::min<size_t>(data[0], size - 1);
  std::string text(reinterpret_cast<const char *>(data + 1), textLength);
  std::vector<unsigned char> record(layout.recordLength, ' ');
  size_t rest = size - 1 - textLength;
  std::memcpy(record.data(), data + 1 + textLength,
              std::min<size_t>(rest, record.size()));
  std::unique_ptr<Expr> expr = Expr_Parse(text, layout);
  if (!expr) return 0;
  ExprValue value = Expr_Evaluate(*expr, record.data());
  if (expr->type == EXPR_CHAR && value.text.size() != expr->length)
    __builtin_trap();  // a character result keeps its declared length
  unsigned keyLength = CdxKey_Length(*expr);
  if (keyLength != 0) {
    std::string key = CdxKey_OfRecord(*expr, keyLength, record.data());
    if (key.size() != keyLength) __builtin_trap();
  }
  return 0;
}
