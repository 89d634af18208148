// The date and time that name a backup copy's folder, in local time:
// "20250314-093005" (year, month, day, hour, minute, second), with "-2",
// "-3", ... after it for a second copy within the same second. A folder
// still being written ends in ".new"; one whose copy failed its check ends
// in ".unchecked".
#ifndef QUORVANE_ACCOUNTS_BACKUP_STAMP_H
#define QUORVANE_ACCOUNTS_BACKUP_STAMP_H

#include <string>

struct BackupTime {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

enum BackupFolderKind {
  BACKUP_FOLDER_OTHER,      // not a copy's folder
  BACKUP_FOLDER_CHECKED,    // a copy that passed its check
  BACKUP_FOLDER_UNCHECKED,  // a copy that failed it, kept apart
  BACKUP_FOLDER_NEW         // a copy being written (or left by a stop)
};

#define BACKUP_SUFFIX_NEW ".new"
#define BACKUP_SUFFIX_UNCHECKED ".unchecked"

// The clock's local time now.
BackupTime Backup_TimeNow();

// The folder name of a copy made at time t; sequence 1 has no suffix.
std::string Backup_FolderName(const BackupTime &t, int sequence);

// What a folder name is, with its time and sequence.
BackupFolderKind Backup_ParseFolderName(const std::string &name, BackupTime *t,
                                        int *sequence);

// The day of t, counted from 1970-01-01 (proleptic Gregorian calendar).
long Backup_DayNumber(const BackupTime &t);

// Whether a is earlier than b.
bool Backup_Earlier(const BackupTime &a, const BackupTime &b);

// "2025-03-14 09:30:05", for lists.
std::string Backup_TimeText(const BackupTime &t);

#endif
