// Index key and filter expressions: a small xBase expression language over
// one record image.
//
// Supported: field names, string and numeric literals ("..." and '...',
// digits with an optional point), .T. and .F., + (concatenation of
// strings, addition of numbers), - (numbers), UPPER(), DELETED(), .NOT.
// (also !), .AND., .OR., comparisons = == <> # != < > <= >=, parentheses.
// Keywords, function and field names are case-insensitive. Memo fields
// cannot be used. Parsing is bounded: the text at most EXPR_MAX_LENGTH
// bytes, nesting at most EXPR_MAX_DEPTH levels.
#ifndef QUORVANE_STORAGE_EXPR_H
#define QUORVANE_STORAGE_EXPR_H

#include "storage/layout.h"

#include <memory>
#include <string>

enum { EXPR_MAX_LENGTH = 255, EXPR_MAX_DEPTH = 48 };

enum ExprType { EXPR_CHAR, EXPR_NUMBER, EXPR_DATE, EXPR_LOGICAL };

struct ExprNode;

struct Expr {
  Expr();
  ~Expr();
  Expr(const Expr &) = delete;
  Expr &operator=(const Expr &) = delete;
  std::unique_ptr<ExprNode> root;
  ExprType type = EXPR_CHAR;
  unsigned length = 0;  // bytes of a character result (fixed per expression)
  std::string source;   // the text as given
  // Set when the expression is one character field: its bytes are the
  // value, which lets keys be taken without evaluating.
  bool plainField = false;
  unsigned fieldOffset = 0;
};

struct ExprValue {
  ExprType type = EXPR_CHAR;
  std::string text;    // EXPR_CHAR
  double number = 0;   // EXPR_NUMBER, and EXPR_DATE as a Julian day number
  bool truth = false;  // EXPR_LOGICAL
};

// Parses text against layout. Null when it does not parse, names an
// unknown or memo field, mixes types, or is too long or too deep.
std::unique_ptr<Expr> Expr_Parse(const std::string &text,
                                 const RecordLayout &layout);

// Evaluates expr over a record image of layout.recordLength bytes.
ExprValue Expr_Evaluate(const Expr &expr, const unsigned char *record);

// The Julian day number of a YYYYMMDD date text; 0 when blank or invalid.
double Expr_JulianDay(const char *yyyymmdd, size_t length);

#endif
