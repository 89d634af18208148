// The "OS Info" report: the version and memory records from the system,
// the text from SysInfo_FormatReport.
#include "extras/sysinfo_win.h"
#include "base/ui_seam.h"

#include "extras/sysinfo_format.h"

#include <windows.h>

#include <new>
#include <string>

namespace {

SysInfoVersion SysInfo_ReadVersion() {
  OSVERSIONINFOA info;
  ZeroMemory(&info, sizeof info);
  info.dwOSVersionInfoSize = sizeof info;
  GetVersionExA(&info);
  SysInfoVersion version;
  version.platformId = info.dwPlatformId;
  version.majorVersion = info.dwMajorVersion;
  version.minorVersion = info.dwMinorVersion;
  version.buildNumber = info.dwBuildNumber;
  info.szCSDVersion[sizeof info.szCSDVersion - 1] = '\0';
  version.csdVersion = info.szCSDVersion;
  return version;
}

// The memory record from GlobalMemoryStatusEx, whose figures are 64-bit
// (GlobalMemoryStatus caps them at 2147483647 bytes in a 32-bit process,
// wrong on any machine with more than 2 GB). Where the system lacks it
// (Windows 95, 98, Me and NT 4), GlobalMemoryStatus; the call is looked up,
// not imported, so that the program still starts there.
SysInfoMemory SysInfo_ReadMemory() {
  using StatusEx = BOOL(WINAPI *)(LPMEMORYSTATUSEX);
  HMODULE kernel = GetModuleHandleA("kernel32.dll");
  auto statusEx = reinterpret_cast<StatusEx>(reinterpret_cast<void *>(
      kernel != nullptr ? GetProcAddress(kernel, "GlobalMemoryStatusEx")
                        : nullptr));
  if (statusEx != nullptr) {
    MEMORYSTATUSEX status;
    ZeroMemory(&status, sizeof status);
    status.dwLength = sizeof status;
    if (statusEx(&status))
      return {status.dwMemoryLoad, status.ullTotalPhys, status.ullAvailPhys};
  }
  MEMORYSTATUS status;
  ZeroMemory(&status, sizeof status);
  status.dwLength = sizeof status;
  GlobalMemoryStatus(&status);
  return {status.dwMemoryLoad, status.dwTotalPhys, status.dwAvailPhys};
}

}  // namespace

void SysInfo_Report() {
  std::string report;
  try {
    SysInfoVersion version = SysInfo_ReadVersion();
    report = SysInfo_FormatReport(version, SysInfo_ReadMemory());
  } catch (const std::bad_alloc &) {
    Ui_MessageBox("Memory could not be allocated to perform this function.",
                  "Not enough memory", MB_ICONWARNING);
    return;
  }
  Ui_MessageBox(report.c_str(), "OS Info", MB_ICONINFORMATION);
}
