// Builds the help table from its readable source:
//
//   helpbuild [--date-epoch N] <source.txt> <output folder>
//
// writes <output folder>/QUORHELP.DBF and QUORHELP.FPT: one record per
// topic, in the order of the source, with the fields TOPIC (C 39) and
// HELP_TEXT (memo). The source format is described at the top of
// resources/help/help.txt. Every rule a help text must keep (title length,
// unique titles, text length, plain ASCII) is checked here, and the table
// is read back and compared before the tool reports success.
//
// With --date-epoch N (seconds since 1970, as SOURCE_DATE_EPOCH gives
// them) the table's header carries that day (UTC) as its last update,
// not the day of the build, so that two builds of the same sources give the
// same bytes.
#include "storage/engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum { TOPIC_WIDTH = 39, TEXT_LIMIT = 5119 };

struct HelpTopic {
  std::string title;
  std::string text;
  int line;  // of the title in the source
};

bool g_failed = false;

void HelpBuild_Error(const std::string &source, int line,
                     const std::string &what) {
  std::fprintf(stderr, "%s:%d: %s\n", source.c_str(), line, what.c_str());
  g_failed = true;
}

std::string HelpBuild_Lower(std::string text) {
  for (char &ch : text)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return text;
}

// Appends one source line to the text being built: a paragraph's lines are
// joined with a blank; an empty line ends the paragraph; "- " starts a line
// of its own.
struct TextBuilder {
  std::string text;
  bool paragraphEnded = false;

  void Add(const std::string &line) {
    if (line.empty()) {
      if (!text.empty()) paragraphEnded = true;
      return;
    }
    if (text.empty()) {
      text = line;
    } else if (paragraphEnded) {
      text += "\r\n\r\n" + line;
    } else if (line.compare(0, 2, "- ") == 0) {
      text += "\r\n" + line;
    } else {
      text += " " + line;
    }
    paragraphEnded = false;
  }
};

std::vector<HelpTopic> HelpBuild_Parse(const std::string &source,
                                       std::istream &in) {
  std::vector<HelpTopic> topics;
  TextBuilder builder;
  std::string line;
  int number = 0;
  auto finish = [&]() {
    if (!topics.empty()) topics.back().text = builder.text;
    builder = TextBuilder();
  };
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (unsigned char ch : line)
      if (ch < 0x20 || ch > 0x7E) {
        HelpBuild_Error(source, number, "only printable ASCII is allowed");
        break;
      }
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty() && line[0] == '#') continue;
    if (line.compare(0, 3, "== ") == 0) {
      finish();
      topics.push_back({line.substr(3), std::string(), number});
      continue;
    }
    if (topics.empty()) {
      if (!line.empty()) HelpBuild_Error(source, number, "text before a topic");
      continue;
    }
    builder.Add(line);
  }
  finish();
  return topics;
}

void HelpBuild_Check(const std::string &source,
                     const std::vector<HelpTopic> &topics) {
  if (topics.empty()) HelpBuild_Error(source, 1, "no topic");
  for (std::size_t i = 0; i < topics.size(); ++i) {
    const HelpTopic &t = topics[i];
    if (t.title.empty() || t.title.size() > TOPIC_WIDTH)
      HelpBuild_Error(source, t.line,
                      "a title holds 1 to 39 characters: \"" + t.title + "\"");
    if (!t.title.empty() && t.title[0] == ' ')
      HelpBuild_Error(source, t.line, "a title starts with a blank");
    if (t.text.empty())
      HelpBuild_Error(source, t.line, "no text for \"" + t.title + "\"");
    if (t.text.size() > TEXT_LIMIT)
      HelpBuild_Error(source, t.line,
                      "the text of \"" + t.title + "\" has " +
                          std::to_string(t.text.size()) +
                          " characters; at most 5119 are shown");
    for (std::size_t j = 0; j < i; ++j)
      if (HelpBuild_Lower(topics[j].title) == HelpBuild_Lower(t.title))
        HelpBuild_Error(source, t.line, "a second topic \"" + t.title + "\"");
  }
}

std::string HelpBuild_Padded(const std::string &title) {
  return title + std::string(TOPIC_WIDTH - title.size(), ' ');
}

bool HelpBuild_Write(CODE4 *engine, const std::string &name,
                     const std::vector<HelpTopic> &topics) {
  static const FIELD4INFO fields[] = {{"TOPIC", 'C', TOPIC_WIDTH, 0, 0},
                                      {"HELP_TEXT", 'M', 10, 0, 0},
                                      {nullptr, 0, 0, 0, 0}};
  DATA4 *table = d4create(engine, name.c_str(), fields, nullptr);
  if (table == nullptr) return false;
  FIELD4 *topic = d4field(table, "TOPIC");
  FIELD4 *text = d4field(table, "HELP_TEXT");
  bool ok = topic != nullptr && text != nullptr;
  for (const HelpTopic &t : topics) {
    if (!ok) break;
    ok = d4appendBlank(table) == r4success;
    if (!ok) break;
    f4assign(topic, t.title.c_str());
    ok = f4memoAssign(text, t.text.c_str()) == r4success;
  }
  if (d4close(table) != r4success) ok = false;
  return ok;
}

// Reads the table back: the same topics, in the same order, with the same
// texts.
bool HelpBuild_Verify(CODE4 *engine, const std::string &name,
                      const std::vector<HelpTopic> &topics) {
  DATA4 *table = d4open(engine, name.c_str());
  if (table == nullptr) return false;
  FIELD4 *topic = d4field(table, "TOPIC");
  FIELD4 *text = d4field(table, "HELP_TEXT");
  bool ok = topic != nullptr && text != nullptr &&
            f4len(topic) == TOPIC_WIDTH &&
            d4recCount(table) == static_cast<long>(topics.size());
  std::size_t i = 0;
  for (int rc = d4top(table); ok && rc == r4success; rc = d4skip(table, 1)) {
    ok = i < topics.size() &&
         HelpBuild_Padded(topics[i].title) == f4str(topic) &&
         topics[i].text == f4memoStr(text);
    ++i;
  }
  ok = ok && i == topics.size();
  d4close(table);
  return ok;
}

// Writes the day of epoch (UTC) into the .dbf header's last-update bytes
// 1 to 3 (year % 100, month, day: as the engine writes them).
bool HelpBuild_StampDate(const std::string &dbf, long long epoch) {
  const std::time_t when = static_cast<std::time_t>(epoch);
  const std::tm *day = std::gmtime(&when);
  if (day == nullptr) return false;
  const unsigned char date[3] = {static_cast<unsigned char>(day->tm_year % 100),
                                 static_cast<unsigned char>(day->tm_mon + 1),
                                 static_cast<unsigned char>(day->tm_mday)};
  std::FILE *file = std::fopen(dbf.c_str(), "r+b");
  if (file == nullptr) return false;
  const bool ok = std::fseek(file, 1, SEEK_SET) == 0 &&
                  std::fwrite(date, 1, sizeof date, file) == sizeof date;
  return std::fclose(file) == 0 && ok;
}

}  // namespace

int main(int argc, char **argv) {
  long long epoch = -1;
  if (argc == 5 && std::strcmp(argv[1], "--date-epoch") == 0) {
    char *end = nullptr;
    epoch = std::strtoll(argv[2], &end, 10);
    if (end == argv[2] || *end != '\0' || epoch < 0) {
      std::fprintf(stderr, "helpbuild: --date-epoch wants seconds\n");
      return 2;
    }
    argv += 2;
    argc -= 2;
  }
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: helpbuild [--date-epoch N] <source.txt> <output "
                 "folder>\n");
    return 2;
  }
  const std::string source = argv[1];
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "helpbuild: cannot read %s\n", source.c_str());
    return 1;
  }
  std::vector<HelpTopic> topics = HelpBuild_Parse(source, in);
  HelpBuild_Check(source, topics);
  if (g_failed) return 1;

  std::string folder = argv[2];
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
    folder += '/';
  const std::string name = folder + "Quorhelp";  // the engine upper-cases it
  const std::string dbf = folder + "QUORHELP.DBF";
  const std::string fpt = folder + "QUORHELP.FPT";
  std::remove(dbf.c_str());
  std::remove(fpt.c_str());

  CODE4 engine;
  std::memset(&engine, 0, sizeof engine);
  if (code4init(&engine) != r4success) {
    std::fprintf(stderr, "helpbuild: the table engine did not start\n");
    return 1;
  }
  engine.safety = 0;
  bool ok = HelpBuild_Write(&engine, name, topics) &&
            HelpBuild_Verify(&engine, name, topics);
  code4closeAll(&engine);
  code4initUndo(&engine);
  if (!ok) {
    std::fprintf(stderr, "helpbuild: writing %s failed\n", dbf.c_str());
    std::remove(dbf.c_str());
    std::remove(fpt.c_str());
    return 1;
  }
  if (epoch >= 0 && !HelpBuild_StampDate(dbf, epoch)) {
    std::fprintf(stderr, "helpbuild: dating %s failed\n", dbf.c_str());
    return 1;
  }
  std::printf("helpbuild: %zu topics\n", topics.size());
  return 0;
}
