// The words the program uses when a change to a record could not be stored:
// the cause, from the engine's result, and the message around it.
#ifndef QUORVANE_SECTIONS_SAVE_FAILURE_H
#define QUORVANE_SECTIONS_SAVE_FAILURE_H

#include <string>

// The caption of the message about changes that were not stored.
extern const char SAVE_FAILED_CAPTION[];

// What went wrong, for a negative engine result, in words that fit after
// "could not be saved: " (no capital, no full stop).
std::string Save_CauseText(int result);
// The message for changes to the record under keyword (trailing blanks
// already cut) that were not stored because of result.
std::string Save_FailedText(const std::string &keyword, int result);
// The one message of a close (Exit or the close box) whose store failed:
// what was not stored and why, and whether to quit anyway.
std::string Save_QuitText(const std::string &keyword, int result);

#endif
