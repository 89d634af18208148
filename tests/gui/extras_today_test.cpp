// The program on today's Windows: the application manifest and what it
// changes (the Windows versions it names, so that GetVersionExA reports
// Windows 10 as 10.0 and not 6.2; common controls version 6; asInvoker;
// system DPI awareness), and the OS Info report's memory figures, which
// must be the machine's own however much memory it has. This test program
// links the same resources as Quorvane.exe, manifest included.
#include "tests/gui/extras_gui_support.h"
#include "tests/gui/gui_support.h"

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string ManifestText() {
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(1),
                              MAKEINTRESOURCEA(24));  // RT_MANIFEST
  if (found == nullptr) return std::string();
  HGLOBAL loaded = LoadResource(nullptr, found);
  if (loaded == nullptr) return std::string();
  return std::string(static_cast<const char *>(LockResource(loaded)),
                     SizeofResource(nullptr, found));
}

// The Windows version Wine is set to report (HKCU\Software\Wine, value
// Version), or "" when it is not set or this is not Wine.
std::string WineVersionSetting() {
  HKEY key;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Wine", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return std::string();
  char value[32] = {0};
  DWORD size = sizeof value - 1, type = 0;
  LONG result = RegQueryValueExA(key, "Version", nullptr, &type,
                                 reinterpret_cast<BYTE *>(value), &size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS && type == REG_SZ ? value : "";
}

// The comctl32 this process loaded: its file and DllGetVersion's major
// version. Windows reports 6 for the side-by-side common controls 6; Wine
// loads them from its winsxs folder but reports 5.81 for both.
struct Comctl {
  std::string path;
  DWORD major;
};
Comctl LoadedComctl() {
  struct DllVersionInfo {
    DWORD cbSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformID;
  };
  using GetVersionFunction = HRESULT(CALLBACK *)(DllVersionInfo *);
  Comctl result = {std::string(), 0};
  HMODULE comctl = GetModuleHandleA("comctl32.dll");
  if (comctl == nullptr) return result;
  char path[MAX_PATH] = {0};
  GetModuleFileNameA(comctl, path, sizeof path);
  result.path = path;
  for (char &ch : result.path) ch = static_cast<char>(tolower(ch));
  auto get = reinterpret_cast<GetVersionFunction>(
      reinterpret_cast<void *>(GetProcAddress(comctl, "DllGetVersion")));
  DllVersionInfo info = {sizeof(DllVersionInfo), 0, 0, 0, 0};
  if (get != nullptr && get(&info) == S_OK) result.major = info.dwMajorVersion;
  return result;
}

// Whether this runs under Wine (ntdll exports wine_get_version).
bool UnderWine() {
  HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version");
}

// MemTotal of the Linux machine under Wine, in bytes, from /proc/meminfo
// (Wine's Z: drive is the root folder); 0 when it cannot be read.
unsigned long long LinuxMemTotal() {
  FILE *in = std::fopen("Z:\\proc\\meminfo", "r");
  if (in == nullptr) return 0;
  char line[256];
  unsigned long long kib = 0;
  while (std::fgets(line, sizeof line, in) != nullptr) {
    if (std::sscanf(line, "MemTotal: %llu kB", &kib) == 1) break;
  }
  std::fclose(in);
  return kib * 1024;
}

}  // namespace

// Per-monitor DPI awareness version 2, falling back to system awareness:
// Wine reports neither awareness whatever the manifest says, so the text
// is what is checked (the awareness itself shows on Windows only).
TEST(Manifest, NamesWindows10CommonControls6AsInvokerAndPerMonitorDpi) {
  const std::string text = ManifestText();
  ASSERT_FALSE(text.empty()) << "no RT_MANIFEST resource 1";
  for (const char *want : {
           "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  // Windows 10 and 11
           "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  // Windows 8.1
           "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  // Windows 8
           "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  // Windows 7
           "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  // Windows Vista
           "name=\"Microsoft.Windows.Common-Controls\"",
           "version=\"6.0.0.0\"",
           "level=\"asInvoker\"",
           ">true</dpiAware>",
           ">PerMonitorV2, system</dpiAwareness>",
       }) {
    EXPECT_NE(text.find(want), std::string::npos) << want;
  }
}

TEST(Manifest, LoadsCommonControls6AndMakesTheProcessDpiAware) {
  const Comctl comctl = LoadedComctl();
  std::printf("comctl32: %s, version %lu\n", comctl.path.c_str(),
              static_cast<unsigned long>(comctl.major));
  EXPECT_TRUE(comctl.major >= 6 ||
              comctl.path.find("\\winsxs\\x86_microsoft.windows.common-"
                               "controls_6595b64144ccf1df_6.") !=
                  std::string::npos)
      << comctl.path;
  using IsAwareFunction = BOOL(WINAPI *)();
  auto isAware = reinterpret_cast<IsAwareFunction>(reinterpret_cast<void *>(
      GetProcAddress(GetModuleHandleA("user32.dll"), "IsProcessDPIAware")));
  ASSERT_NE(isAware, nullptr);
  EXPECT_TRUE(isAware());
}

class OsInfoTodayTest : public GuiTest {};

// Under Wine set to Windows 10 (scripts/env.sh sets the private prefix so),
// the report gives major version 10, minor 0 and a Windows 10 build.
TEST_F(OsInfoTodayTest, ReportGivesWindows10) {
  const std::string setting = WineVersionSetting();
  std::printf("Wine's Windows version setting: %s\n",
              setting.empty() ? "(none)" : setting.c_str());
  ASSERT_EQ(setting, "win10")
      << "scripts/env.sh sets the private prefix to Windows 10";
  const std::vector<std::string> lines = Extras_ReportLines();
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[0], "Operating System: Win32 on WindowsNT");
  EXPECT_EQ(lines[2], "Major version: 10");
  EXPECT_EQ(lines[3], "Minor version: 0");
  ASSERT_EQ(lines[4].rfind("Build Number: ", 0), 0u);
  EXPECT_GE(std::stoul(lines[4].substr(14)), 10240u) << lines[4];
}

// The report's memory lines are the machine's own figures: under Wine the
// total is the Linux machine's MemTotal (within 1 percent: Wine reads the
// same figure, the kernel may round it), even above the 2 GB that
// GlobalMemoryStatus stops at in a 32-bit process; the lines keep their
// order and form.
TEST_F(OsInfoTodayTest, ReportGivesTheMachinesMemory) {
  const std::vector<std::string> lines = Extras_ReportLines();
  ASSERT_EQ(lines.size(), 10u);
  const std::string load = "Memory Usage: %";
  const std::string total = "Physical RAM Installed (bytes): ";
  const std::string avail = "Available RAM (bytes): ";
  ASSERT_EQ(lines[7].rfind(load, 0), 0u) << lines[7];
  ASSERT_EQ(lines[8].rfind(total, 0), 0u) << lines[8];
  ASSERT_EQ(lines[9].rfind(avail, 0), 0u) << lines[9];
  const unsigned long percent = std::stoul(lines[7].substr(load.size()));
  const unsigned long long reported =
      std::stoull(lines[8].substr(total.size()));
  const unsigned long long free = std::stoull(lines[9].substr(avail.size()));
  EXPECT_LE(percent, 100u);
  EXPECT_GT(reported, 0u);
  EXPECT_LE(free, reported);
  if (!UnderWine()) {
    std::printf("not under Wine: no /proc/meminfo to compare with\n");
    return;
  }
  const unsigned long long machine = LinuxMemTotal();
  ASSERT_GT(machine, 0u) << "Z:\\proc\\meminfo could not be read";
  std::printf("memory: reported %llu bytes, /proc/meminfo MemTotal %llu\n",
              reported, machine);
  const unsigned long long difference =
      reported > machine ? reported - machine : machine - reported;
  EXPECT_LE(difference, machine / 100);
  if (machine > 2147483647ull) {
    EXPECT_GT(reported, 2147483647ull) << "capped as GlobalMemoryStatus caps";
  }
}
