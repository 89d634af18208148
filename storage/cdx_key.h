// Index keys: how a tag turns an expression value into the bytes stored in
// the .cdx and compared as unsigned bytes.
#ifndef QUORVANE_STORAGE_CDX_KEY_H
#define QUORVANE_STORAGE_CDX_KEY_H

#include "storage/cdx_node.h"
#include "storage/expr.h"

#include <string>

// Keys of numeric and date expressions are 8 bytes; character keys at
// most CDX_MAX_KEY_LENGTH (FoxPro 2.x's limit, which also leaves an
// interior node room for four entries, so the tree stays balanced as keys
// come and go).
enum { CDX_NUMERIC_KEY_LENGTH = 8 };

// The key length of an expression; 0 when it cannot be a key (a logical
// result, an empty or too long character result).
unsigned CdxKey_Length(const Expr &expr);

// A character key: text blank-padded (or cut) to length bytes.
std::string CdxKey_FromText(const std::string &text, unsigned length);

// A numeric or date key: the IEEE double, most significant byte first,
// with every bit inverted for negative values and the sign bit flipped
// otherwise, so that the bytes order as the numbers do.
std::string CdxKey_FromNumber(double value);

// The key of a record for a key expression of length bytes.
std::string CdxKey_OfRecord(const Expr &expr, unsigned length,
                            const unsigned char *record);

// The same into *key, reusing its storage.
void CdxKey_Into(const Expr &expr, unsigned length, const unsigned char *record,
                 std::string *key);

#endif
