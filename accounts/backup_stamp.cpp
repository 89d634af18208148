// Backup folder names and the day arithmetic of rotation.
#include "accounts/backup_stamp.h"

#include <cstdio>
#include <ctime>
#include <tuple>

namespace {
// Converts between times, folder names and day numbers. Backup_FolderName and
// Backup_ParseFolderName must change together, since a copy whose name no longer parses drops out
// of the listing and of rotation. Backup_Earlier orders copies, while Backup_DayNumber groups them
// by day.
const size_t kStampLength = 15;  // YYYYMMDD-HHMMSS

// The caller must have checked that the text reaches at + count. Unlike a library number parser,
// this refuses signs and blanks, and value is set only on success.
bool Digits(const std::string &text, size_t at, size_t count, int *value) {
  int v = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
  }
  *value = v;
  return true;
}

bool EndsWith(const std::string &text, const char *suffix) {
  const std::string s = suffix;
  return text.size() >= s.size() &&
         text.compare(text.size() - s.size(), s.size(), s) == 0;
}

// Digits cannot give a negative number, so only month and day need a lower limit. The day is not
// matched to its month: 31 February passes. Second 60 allows for a leap second.
bool Plausible(const BackupTime &t) {
  return t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 &&
         t.hour <= 23 && t.minute <= 59 && t.second <= 60;
}
}  // namespace

BackupTime Backup_TimeNow() {
  const std::time_t now = std::time(nullptr);
  BackupTime t;
  const std::tm *local = std::localtime(&now);  // one thread
  if (local == nullptr) return t;
  t.year = local->tm_year + 1900;
  t.month = local->tm_mon + 1;
  t.day = local->tm_mday;
  t.hour = local->tm_hour;
  t.minute = local->tm_min;
  t.second = local->tm_sec;
  return t;
}

std::string Backup_FolderName(const BackupTime &t, int sequence) {
  char name[40];
  // The remainders keep each field to its width, so the fixed positions read by the parser hold.
  std::snprintf(name, sizeof name, "%04d%02d%02d-%02d%02d%02d", t.year % 10000,
                t.month % 100, t.day % 100, t.hour % 100, t.minute % 100,
                t.second % 100);
  std::string out = name;
  if (sequence > 1) out += "-" + std::to_string(sequence);
  return out;
}

// The suffix is cut off first and decides the kind. "20250314-093005-2.unchecked" leaves 17
// characters, so one digit follows the second dash and the sequence is 2. For BACKUP_FOLDER_OTHER,
// t and sequence are left as they were.
BackupFolderKind Backup_ParseFolderName(const std::string &name, BackupTime *t,
                                        int *sequence) {
  std::string stamp = name;
  BackupFolderKind kind = BACKUP_FOLDER_CHECKED;
  for (const auto &suffix :
       {std::make_pair(BACKUP_SUFFIX_NEW, BACKUP_FOLDER_NEW),
        std::make_pair(BACKUP_SUFFIX_UNCHECKED, BACKUP_FOLDER_UNCHECKED)}) {
    if (EndsWith(stamp, suffix.first)) {
      stamp.resize(stamp.size() - std::string(suffix.first).size());
      kind = suffix.second;
    }
  }
  BackupTime parsed;
  if (stamp.size() < kStampLength || stamp[8] != '-' ||
      !Digits(stamp, 0, 4, &parsed.year) ||
      !Digits(stamp, 4, 2, &parsed.month) ||
      !Digits(stamp, 6, 2, &parsed.day) || !Digits(stamp, 9, 2, &parsed.hour) ||
      !Digits(stamp, 11, 2, &parsed.minute) ||
      !Digits(stamp, 13, 2, &parsed.second) || !Plausible(parsed))
    return BACKUP_FOLDER_OTHER;
  int n = 1;
  if (stamp.size() > kStampLength) {
    const size_t count = stamp.size() - kStampLength - 1;
    if (stamp[kStampLength] != '-' || count == 0 || count > 4 ||
        !Digits(stamp, kStampLength + 1, count, &n) || n < 2)
      return BACKUP_FOLDER_OTHER;
  }
  *t = parsed;
  *sequence = n;
  return kind;
}

long Backup_DayNumber(const BackupTime &t) {
  // Days from civil: the year taken from March, so that the leap day ends it.
  const long y = t.year - (t.month <= 2 ? 1 : 0);
  const long era = (y >= 0 ? y : y - 399) / 400;
  const long yearOfEra = y - era * 400;
  const long month = t.month > 2 ? t.month - 3 : t.month + 9;
  // Gives the days before each month counted from March: 0 for March, 31 for April, 61 for May.
  const long dayOfYear = (153 * month + 2) / 5 + t.day - 1;
  const long dayOfEra =
      yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  // For 1970-01-01 the March year is 1969: era 4, year 369, day 306, so 584388 + 135080 - 719468 =
  // 0.
  return era * 146097 + dayOfEra - 719468;
}

bool Backup_Earlier(const BackupTime &a, const BackupTime &b) {
  return std::tie(a.year, a.month, a.day, a.hour, a.minute, a.second) <
         std::tie(b.year, b.month, b.day, b.hour, b.minute, b.second);
}

std::string Backup_TimeText(const BackupTime &t) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d",
                t.year % 10000, t.month % 100, t.day % 100, t.hour % 100,
                t.minute % 100, t.second % 100);
  return text;
}
