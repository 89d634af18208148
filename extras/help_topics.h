// The help table's scan: the list of topics and the text of a topic.
//
// The help table has a TOPIC field (at most 39 wide) and a HELP_TEXT memo
// (or character) field and is read in record order.
#ifndef QUORVANE_EXTRAS_HELP_TOPICS_H
#define QUORVANE_EXTRAS_HELP_TOPICS_H

#include "storage/engine.h"

#include <string>
#include <vector>

// A topic entry holds at most 39 characters, a shown text at most 5119.
enum { HELP_TOPIC_SIZE = 40, HELP_TEXT_SIZE = 5120 };

// Every record's TOPIC cut to 39 characters (blanks included), in record
// order. Empty for a null table, a table without a TOPIC field or without
// records.
std::vector<std::string> Help_ListTopics(DATA4 *table);

// Scans every record in record order; for each whose full TOPIC value
// equals topic byte for byte, *text becomes the first 5119 characters of
// its HELP_TEXT, so the last matching record wins. Returns whether any
// record matched; *text is left as it was when none did.
bool Help_FindText(DATA4 *table, const char *topic, std::string *text);

#endif
