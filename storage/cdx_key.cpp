// Index key encoding.
#include "storage/cdx_key.h"

#include <cstdint>
#include <cstring>

// Makes keys whose byte order follows the values: text is padded or cut, numbers and dates become
// eight bytes. CdxKey_Into copies a plain field from the record and leaves other expressions to
// CdxKey_OfRecord.
unsigned CdxKey_Length(const Expr &expr) {
  switch (expr.type) {
    case EXPR_CHAR:
      if (expr.length == 0 || expr.length > CDX_MAX_KEY_LENGTH) return 0;
      return expr.length;
    case EXPR_NUMBER:
    case EXPR_DATE:
      return CDX_NUMERIC_KEY_LENGTH;
    case EXPR_LOGICAL:
      return 0;
  }
  return 0;
}

std::string CdxKey_FromText(const std::string &text, unsigned length) {
  std::string key = text.substr(0, length);
  key.resize(length, ' ');
  return key;
}

std::string CdxKey_FromNumber(double value) {
  if (value == 0) value = 0;  // -0.0 keys as 0
  uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  // 1.0 is 3FF0 and zeros, and becomes BFF0 and zeros; -1.0 is BFF0 and zeros, and becomes 400F
  // followed by FF bytes, so it sorts lower.
  if (bits >> 63) {
    bits = ~bits;
  } else {
    bits |= uint64_t(1) << 63;
  }
  std::string key(8, '\0');
  for (int i = 0; i < 8; ++i)
    key[i] = static_cast<char>((bits >> (56 - 8 * i)) & 0xFF);
  return key;
}

// Only character keys use length.
std::string CdxKey_OfRecord(const Expr &expr, unsigned length,
                            const unsigned char *record) {
  ExprValue v = Expr_Evaluate(expr, record);
  if (expr.type == EXPR_CHAR) return CdxKey_FromText(v.text, length);
  return CdxKey_FromNumber(v.number);
}

void CdxKey_Into(const Expr &expr, unsigned length, const unsigned char *record,
                 std::string *key) {
  // With equal lengths the field needs no padding or cutting.
  if (expr.plainField && expr.length == length) {
    key->assign(reinterpret_cast<const char *>(record + expr.fieldOffset),
                length);
    return;
  }
  *key = CdxKey_OfRecord(expr, length, record);
}
