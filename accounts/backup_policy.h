// Which backup copies of an account are kept: the newest BackupsKept (10
// unless set), and besides them the newest copy of each of the last
// BackupDays days (30 unless set), today included. Both are settings of the
// account in Quorvane.ini, in its [Account<id>] section beside the others
// (keeper_settings.h). Only checked copies count; a copy that failed its
// check is kept apart and removed once it is older than BackupDays days.
#ifndef QUORVANE_ACCOUNTS_BACKUP_POLICY_H
#define QUORVANE_ACCOUNTS_BACKUP_POLICY_H

#include "accounts/backup_stamp.h"

#include <string>
#include <vector>

enum {
  BACKUPS_KEPT_DEFAULT = 10,
  BACKUPS_KEPT_MIN = 1,
  BACKUPS_KEPT_MAX = 100,
  BACKUP_DAYS_DEFAULT = 30,
  BACKUP_DAYS_MIN = 0,  // no daily copies beyond the newest ones
  BACKUP_DAYS_MAX = 366
};

#define BACKUP_KEY_KEPT "BackupsKept"
#define BACKUP_KEY_DAYS "BackupDays"

struct BackupPolicy {
  int kept = BACKUPS_KEPT_DEFAULT;
  int days = BACKUP_DAYS_DEFAULT;
};

// The policy from the two settings' stored texts (as Settings_ParseNumber
// reads them: a default for a missing or unreadable one, a value out of
// range clamped).
BackupPolicy Backup_PolicyFromTexts(const std::string &kept,
                                    const std::string &days);

// For each of the checked copies' times (in any order), whether the policy
// keeps it at time now.
std::vector<bool> Backup_ChooseKept(const std::vector<BackupTime> &copies,
                                    const BackupTime &now,
                                    const BackupPolicy &policy);

// Whether a copy that failed its check is old enough to go.
bool Backup_UncheckedExpired(const BackupTime &copy, const BackupTime &now,
                             const BackupPolicy &policy);

#endif
