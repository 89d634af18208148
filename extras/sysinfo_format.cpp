// The "OS Info" report text.
#include "extras/sysinfo_format.h"

namespace {

// Turns a version record and a memory record into one text, line by line. The platform id steers
// both the system's name and the way the build number is written; the figures come from the
// caller, and nothing is read from the system here.
std::string SysInfo_PlatformText(const SysInfoVersion &version) {
  switch (version.platformId) {
    case SYSINFO_PLATFORM_WIN32_WINDOWS:
      // Version 4.0 is named Windows 95; 4.10, 4.90 and any higher major version give Windows 98.
      if (version.majorVersion > 4 ||
          (version.majorVersion == 4 && version.minorVersion > 0))
        return "Win32 on Windows 98";
      return "Win32 on Windows 95";
    case SYSINFO_PLATFORM_WIN32_NT:
      return "Win32 on WindowsNT";
    default:
      return "Can't detect: Windows 2000?";
  }
}

std::string SysInfo_BuildText(const SysInfoVersion &version) {
  if (version.platformId != SYSINFO_PLATFORM_WIN32_WINDOWS)
    return std::to_string(version.buildNumber);
  // A buildNumber of 0x040A07CE splits into 0x07CE = 1998 and 0x040A = 1034, giving "1998-1034".
  unsigned long build = version.buildNumber & 0xFFFFUL;
  unsigned long high = (version.buildNumber >> 16) & 0xFFFFUL;
  return std::to_string(build) + "-" + std::to_string(high);
}

}  // namespace

std::string SysInfo_FormatReport(const SysInfoVersion &version,
                                 const SysInfoMemory &memory) {
  const std::string end = "\r";
  std::string text;
  text += "Operating System: " + SysInfo_PlatformText(version) + end;
  text +=
      "Update, Patch or Service Pack: " +
      (version.csdVersion.empty() ? std::string("None") : version.csdVersion) +
      end;
  text += "Major version: " + std::to_string(version.majorVersion) + end;
  text += "Minor version: " + std::to_string(version.minorVersion) + end;
  text += "Build Number: " + SysInfo_BuildText(version) + end;
  text += std::string(55, '_') + std::string(5, ' ') + end;
  text += end;
  text += "Memory Usage: %" + std::to_string(memory.memoryLoad) + end;
  text +=
      "Physical RAM Installed (bytes): " + std::to_string(memory.totalPhys) +
      end;
  text += "Available RAM (bytes): " + std::to_string(memory.availPhys) + end;
  return text;
}
