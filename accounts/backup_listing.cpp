// The lines of the "Restore Backup" dialog.
#include "accounts/backup_listing.h"

#include "sections/section_catalog.h"

#include <cctype>

// Turns a copy's record counts into dialog text, a summed line and a list by section, where a
// negative count means the table is absent.
std::string Backup_CopyLine(const BackupCopyInfo &copy) {
  long total = 0;
  // Counts below zero are markers, not amounts: 12, -1 and 30 add up to 42.
  for (long n : copy.records)
    if (n > 0) total += n;
  return Backup_TimeText(copy.time) + "  (" + std::to_string(total) +
         (total == 1 ? " record)" : " records)");
}

std::string Backup_CopyDetails(const BackupCopyInfo &copy) {
  std::string out;
  for (size_t i = 0; i < SECTION_COUNT; ++i) {
    std::string title = SECTIONS[i].title;
    title[0] =
        static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    const long n = copy.records[i];
    out += title + ": " +
           (n < 0 ? std::string("no table") : std::to_string(n)) + "\r\n";
  }
  return out;
}
