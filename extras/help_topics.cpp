// The help table's scan.
#include "extras/help_topics.h"

#include <cstring>

namespace {

// Walks the help table from its top record until d4skip stops succeeding, either to list the
// topics or to find one topic's text. Both scans move the table's current record, and memo fields
// are read through f4memoStr.
const char *Help_FieldText(FIELD4 *field) {
  return f4type(field) == 'M' ? f4memoStr(field) : f4str(field);
}

}  // namespace

std::vector<std::string> Help_ListTopics(DATA4 *table) {
  std::vector<std::string> topics;
  FIELD4 *topicField = d4field(table, "TOPIC");
  if (topicField == nullptr || d4top(table) != r4success) return topics;
  do {
    char entry[HELP_TOPIC_SIZE] = {};
    u4ncpy(entry, f4str(topicField), sizeof entry);
    topics.emplace_back(entry);
  } while (d4skip(table, 1) == r4success);
  return topics;
}

bool Help_FindText(DATA4 *table, const char *topic, std::string *text) {
  FIELD4 *topicField = d4field(table, "TOPIC");
  FIELD4 *textField = d4field(table, "HELP_TEXT");
  if (topicField == nullptr || textField == nullptr || topic == nullptr)
    return false;
  if (d4top(table) != r4success) return false;
  bool found = false;
  do {
    // Here continue jumps to the loop's condition, so d4skip still advances past a record that
    // does not match.
    if (std::strcmp(f4str(topicField), topic) != 0) continue;
    std::string shown(HELP_TEXT_SIZE, '\0');
    unsigned length =
        u4ncpy(&shown[0], Help_FieldText(textField), HELP_TEXT_SIZE);
    // Drops the zero bytes left after the copied text.
    shown.resize(length);
    *text = shown;
    found = true;
  } while (d4skip(table, 1) == r4success);
  return found;
}
