// The limits, defaults and the reading of the per-account settings.
#include "accounts/keeper_settings.h"

#include <cctype>

namespace {
// Turns text into a bounded number for both the INI reader and the Options dialog, and bounds
// whole settings before they are cached or written.
int Clamp(long value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return static_cast<int>(value);
}
}  // namespace

std::string Settings_SectionName(int accountId) {
  return "Account" + std::to_string(accountId);
}

int Settings_ParseNumber(const std::string &text, int fallback, int low,
                         int high) {
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < n && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  size_t digitsStart = i;
  long value = 0;
  bool huge = false;
  while (i < n && std::isdigit(static_cast<unsigned char>(text[i]))) {
    // The test keeps value at 999999999 or less, which fits a 32-bit long, while later digits are
    // still consumed so that the end check sees what follows them.
    if (value < 100000000L)
      value = value * 10 + (text[i] - '0');
    else
      huge = true;  // far beyond every limit: clamped below
    ++i;
  }
  // Empty text, blanks alone or a lone sign end here, and the fallback goes back unclamped.
  if (i == digitsStart) return fallback;
  while (i < n && (text[i] == ' ' || text[i] == '\t')) ++i;
  if (i != n) return fallback;
  if (huge) value = 100000000L;
  // For idle minutes, with limits 0 and 1440, "2000" gives 1440 and "-3" gives 0.
  return Clamp(negative ? -value : value, low, high);
}

KeeperSettings Settings_Clamped(const KeeperSettings &settings) {
  KeeperSettings clamped = settings;
  clamped.idleMinutes =
      Clamp(settings.idleMinutes, IDLE_MINUTES_MIN, IDLE_MINUTES_MAX);
  clamped.clipboardSeconds = Clamp(
      settings.clipboardSeconds, CLIPBOARD_SECONDS_MIN, CLIPBOARD_SECONDS_MAX);
  return clamped;
}
