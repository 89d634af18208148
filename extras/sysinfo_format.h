// The text of the "OS Info" report, made from the two records the platform
// supplies (the operating system's version and its memory status).
#ifndef QUORVANE_EXTRAS_SYSINFO_FORMAT_H
#define QUORVANE_EXTRAS_SYSINFO_FORMAT_H

#include <string>

// Platform ids as the version record gives them.
enum {
  SYSINFO_PLATFORM_WIN32_WINDOWS = 1,  // Windows 95, 98, Me
  SYSINFO_PLATFORM_WIN32_NT = 2        // NT, 2000 and later
};

struct SysInfoVersion {
  unsigned long platformId;
  unsigned long majorVersion;
  unsigned long minorVersion;
  // On platform 1 the low 16 bits are the build and the high 16 bits repeat
  // the version.
  unsigned long buildNumber;
  std::string csdVersion;  // update or service pack; empty when none
};

struct SysInfoMemory {
  unsigned long memoryLoad;  // percent in use
  unsigned long long totalPhys;
  unsigned long long availPhys;
};

// Ten lines, each ending with a carriage return (no line feed): platform,
// service pack, major and minor version, build, a separator, an empty line,
// memory load, physical memory installed and available.
std::string SysInfo_FormatReport(const SysInfoVersion &version,
                                 const SysInfoMemory &memory);

#endif
