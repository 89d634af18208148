// An account's nine section tables: creating them, opening one section's
// table and closing it again (the table steps of activation and
// deactivation).
#ifndef QUORVANE_SECTIONS_SECTION_TABLES_H
#define QUORVANE_SECTIONS_SECTION_TABLES_H

#include "base/app_state.h"

// Creates the account's directory (AppDirectory + the decimal id) and the
// nine empty tables in it (www, cdkey, mail, cc, sn, bank, combo, notes,
// phone), each with its KEYWORD_TAG and closed at once. Tables of those names
// already there are replaced. Tables that could not be created are named in
// one message. Nothing for an id that is not valid (1 to 9999). True when
// all nine were made.
bool Section_CreateTables(AccountId accountId);

// Opens the table of one section of one account into its SectionState:
// selects KEYWORD_TAG, moves to the first record, looks up the field handles.
// An id of 0 or less (or above 9999): "Account ID Error", nothing opened.
// A table missing from the account's directory is made anew, empty, after
// the user is told. A table that cannot be opened, or lacks the tag or a
// field of its layout, is closed again, left as it is, and leaves the
// state's table null; the user is told which section's table (and file) it
// is. True when the table is open. Nothing once the shut-down has begun.
bool Account_OpenFile(SectionCode code, AccountId accountId);

// Closes the section's table if it is open (a changed record is written
// first) and forgets its handles. A write that fails at the close is told,
// unless tellFailure is false (the shut-down, whose save has already told
// the person of a failure and had the answer).
void Section_CloseTable(SectionCode code, bool tellFailure = true);

#endif
