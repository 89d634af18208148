// The rotation of backup copies.
#include "accounts/backup_policy.h"

#include "accounts/keeper_settings.h"

#include <algorithm>
#include <numeric>

// Turns the two stored settings into a policy and applies it to the times of copies, without
// touching any file. The days are calendar days, so the hour of a copy matters only for its order.
BackupPolicy Backup_PolicyFromTexts(const std::string &kept,
                                    const std::string &days) {
  BackupPolicy policy;
  policy.kept = Settings_ParseNumber(kept, BACKUPS_KEPT_DEFAULT,
                                     BACKUPS_KEPT_MIN, BACKUPS_KEPT_MAX);
  policy.days = Settings_ParseNumber(days, BACKUP_DAYS_DEFAULT, BACKUP_DAYS_MIN,
                                     BACKUP_DAYS_MAX);
  return policy;
}

std::vector<bool> Backup_ChooseKept(const std::vector<BackupTime> &copies,
                                    const BackupTime &now,
                                    const BackupPolicy &policy) {
  // Sorts indices rather than times, so the answers stay in the caller's order.
  std::vector<size_t> newestFirst(copies.size());
  std::iota(newestFirst.begin(), newestFirst.end(), 0);
  std::stable_sort(
      newestFirst.begin(), newestFirst.end(),
      [&](size_t a, size_t b) { return Backup_Earlier(copies[b], copies[a]); });
  std::vector<bool> kept(copies.size(), false);
  const long today = Backup_DayNumber(now);
  long lastDay = 0;
  bool anyDay = false;
  for (size_t rank = 0; rank < newestFirst.size(); ++rank) {
    const size_t i = newestFirst[rank];
    const long day = Backup_DayNumber(copies[i]);
    // With the newest first, a change of day number marks the newest copy of the next day.
    const bool newestOfDay = !anyDay || day != lastDay;
    anyDay = true;
    lastDay = day;
    if (rank < static_cast<size_t>(std::max(policy.kept, 0))) kept[i] = true;
    // With 30 days, a copy 29 days old passes and one 30 days old does not.
    if (newestOfDay && today - day < policy.days) kept[i] = true;
  }
  return kept;
}

bool Backup_UncheckedExpired(const BackupTime &copy, const BackupTime &now,
                             const BackupPolicy &policy) {
  // The floor of 1 keeps a failed copy through the day it was made, even when days is 0.
  return Backup_DayNumber(now) - Backup_DayNumber(copy) >=
         std::max(policy.days, 1);
}
