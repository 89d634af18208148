// The check of a backup copy's table, before the copy counts: the copy
// opens with the engine, has the tags it should, every tag agrees with the
// table (each record once, nothing else; a filtered tag, as the section
// tables' .NOT. DELETED() one, the live records only; keys in order) and
// every memo reads (a record whose memo field names a block gives that
// memo's text).
#ifndef QUORVANE_ACCOUNTS_BACKUP_CHECK_H
#define QUORVANE_ACCOUNTS_BACKUP_CHECK_H

#include <string>

// Checks the table whose .dbf is at dbf; tags is how many tags its index
// must have (0: no index is needed). "" when it is sound, else what is
// wrong, to be said after "the copy of <file> ".
std::string Backup_CheckTable(const std::string &dbf, int tags);

#endif
