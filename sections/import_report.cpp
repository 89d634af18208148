// The texts of an import's preview.
#include "sections/import_report.h"

#include "sections/section_catalog.h"

#include <cctype>

namespace {

// Turns an import preview into the two texts a person reads: a one-sentence summary and a list of
// details in blocks. Both functions only read the preview and test its failure text first, since
// nothing else is filled in when it is set: the summary then returns that text and the details
// return an empty string. Otherwise the details go through the preview's lists in a fixed order,
// and an empty list adds neither heading nor lines.
const char kLineEnd[] = "\r\n";
const char kIndent[] = "  ";

// "1 record", "2 records".
std::string Count(size_t n, const char *one, const char *many) {
  // Only exactly 1 takes the singular, so 0 gives "0 records".
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The section's title as a list starts it: "E-mail accounts".
std::string SectionTitle(SectionCode code, bool capital) {
  const SectionInfo *info = Section_Info(code);
  // A code without a catalogue row still gets a title, so one odd entry does not stop the report.
  std::string title = info != nullptr ? info->title : "?";
  // toupper is undefined for a negative char, hence the cast to unsigned char before the call.
  if (capital && !title.empty())
    title[0] =
        static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
  return title;
}

// Where a record is: "line 7, WWW logins \"Bank\"".
std::string Place(size_t line, SectionCode code, const std::string &keyword) {
  return "line " + std::to_string(line) + ", " + SectionTitle(code, false) +
         " \"" + keyword + "\"";
}

// The count is of entries in the list, not of occurrences: one lost character that the file has 5
// times adds 1 here, and its own line says "5 times".
void Heading(std::string *out, const char *title, size_t count) {
  *out += std::string(title) + " (" + std::to_string(count) + "):" + kLineEnd;
}

void Item(std::string *out, const std::string &text) {
  *out += kIndent + text + kLineEnd;
}

}  // namespace

std::string Import_PreviewSummary(const ImportPreview &preview) {
  if (!preview.failure.empty()) return preview.failure;
  const std::string file = "this " + preview.layout + " file";
  // A file that was read without failure can still give no record, for example when each of its
  // rows was left out; the details then still list those rows.
  if (preview.records.empty())
    return "There is no record to import in " + file + ".";
  return Count(preview.records.size(), "record", "records") + " from " + file +
         " will be added. None of the records there is changed.";
}

std::string Import_PreviewDetails(const ImportPreview &preview) {
  std::string out;
  if (!preview.failure.empty()) return out;
  if (preview.readAsAnsi) {
    out +=
        "The file is not UTF-8 text: its bytes are read in the ANSI code "
        "page.";
    out += kLineEnd;
  }
  if (!preview.records.empty()) {
    out += "Records to add:";
    out += kLineEnd;
    // The lines follow the order of SECTIONS, not that of the file, and a section that gains
    // nothing gets no line.
    for (const SectionInfo &info : SECTIONS) {
      const int n = Import_RecordCount(preview, info.code);
      if (n > 0)
        Item(&out, SectionTitle(info.code, true) + ": " + std::to_string(n));
    }
  }
  if (!preview.cuts.empty()) {
    Heading(&out, "Values cut to their field's width", preview.cuts.size());
    // The plural follows the length before the cut: a value of one blank that is trimmed away
    // reads "keeps 0 of its 1 character".
    for (const ImportCut &cut : preview.cuts)
      Item(&out, Place(cut.line, cut.section, cut.keyword) + ": " + cut.field +
                     " keeps " + std::to_string(cut.kept) + " of its " +
                     Count(cut.characters, "character", "characters"));
  }
  if (!preview.lost.empty()) {
    Heading(&out, "Characters the ANSI code page cannot hold",
            preview.lost.size());
    for (const ImportLostCharacter &lost : preview.lost)
      Item(&out, "\"" + lost.character + "\" becomes \"" + lost.becomes +
                     "\" (" + Count(lost.count, "time", "times") +
                     ", first on line " + std::to_string(lost.firstLine) + ")");
  }
  if (!preview.duplicates.empty()) {
    Heading(&out, "Keywords that are there already", preview.duplicates.size());
    for (const ImportDuplicate &dup : preview.duplicates)
      Item(&out, Place(dup.line, dup.section, dup.keyword) +
                     (dup.inFile ? ": an earlier row of the file has it too"
                                 : ": the section has a record of that "
                                   "keyword"));
  }
  if (!preview.unreadRows.empty()) {
    Heading(&out, "Rows that are not imported", preview.unreadRows.size());
    // An unread row gave no record, so there is no section or keyword to name and the line number
    // alone locates it.
    for (const ImportRowProblem &row : preview.unreadRows)
      Item(&out, "line " + std::to_string(row.line) + ": " + row.reason);
  }
  if (!preview.emptiedPasswords.empty()) {
    Heading(&out, "Passwords left empty", preview.emptiedPasswords.size());
    for (const ImportRowProblem &row : preview.emptiedPasswords)
      Item(&out, "line " + std::to_string(row.line) + ": " + row.reason);
  }
  return out;
}
