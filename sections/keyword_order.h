// The order of the keyword list: the order of the KEYWORD_TAG index, which
// compares the keyword blank-padded to its width, byte by byte.
#ifndef QUORVANE_SECTIONS_KEYWORD_ORDER_H
#define QUORVANE_SECTIONS_KEYWORD_ORDER_H

#include <string>
#include <vector>

// Width of the KEYWORD field.
enum { KEYWORD_WIDTH = 50 };

// Negative, 0 or positive as a sorts before, with or after b in tag order.
int Keyword_Compare(const char *a, const char *b);

// Where a new record's keyword goes in a list that is in tag order: after
// every entry that sorts before it or equal to it (a new record comes last
// among equal keys, as it has the highest record number).
int Keyword_InsertIndex(const std::vector<std::string> &entries,
                        const char *keyword);

#endif
