// The "OS Info" report text.
#include "extras/sysinfo_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Treats the carriage return as a terminator, not a separator: "a\r\r" gives "a" and an empty
// line. Text after the last one is left out of the result and reported as a failure.
std::vector<std::string> Lines(const std::string &text) {
  std::vector<std::string> lines;
  std::string line;
  for (char ch : text) {
    if (ch == '\r') {
      lines.push_back(line);
      line.clear();
    } else {
      line += ch;
    }
  }
  EXPECT_EQ(line, "") << "text after the last carriage return";
  return lines;
}

const std::string kSeparator =
    "_______________________________________________________     ";

// The cases fill this by position. In the version part the order is platform, major, minor, build
// and service pack text; in the memory part it is percentage used, total bytes and available
// bytes.
struct ReportCase {
  const char *name;
  SysInfoVersion version;
  SysInfoMemory memory;
  std::vector<std::string> lines;
};

}  // namespace

TEST(SysInfo, ReportLines) {
  // On platform 1 the build value is printed as low word, dash, high word: (0x0400 << 16) | 950
  // gives 950-1024. On platform 2 it is printed whole, so 0xF0001DB1 gives 4026539441. Platform 1
  // is named Windows 95 only for version 4.0; both 4.10 and 5.0 give Windows 98. An empty service
  // pack reads None, while " A " keeps its blanks. The largest 32-bit values must print as
  // unsigned, not as -1.
  const std::vector<ReportCase> cases = {
      {"Windows 95",
       {1, 4, 0, (0x0400UL << 16) | 950, ""},
       {37, 16777216, 4194304},
       {"Operating System: Win32 on Windows 95",
        "Update, Patch or Service Pack: None", "Major version: 4",
        "Minor version: 0", "Build Number: 950-1024", kSeparator, "",
        "Memory Usage: %37", "Physical RAM Installed (bytes): 16777216",
        "Available RAM (bytes): 4194304"}},
      {"Windows 98 second edition",
       {1, 4, 10, (0x040AUL << 16) | 2222, " A "},
       {0, 67108864, 0},
       {"Operating System: Win32 on Windows 98",
        "Update, Patch or Service Pack:  A ", "Major version: 4",
        "Minor version: 10", "Build Number: 2222-1034", kSeparator, "",
        "Memory Usage: %0", "Physical RAM Installed (bytes): 67108864",
        "Available RAM (bytes): 0"}},
      {"Windows Me",
       {1, 4, 90, (0x045AUL << 16) | 3000, ""},
       {100, 134217728, 1},
       {"Operating System: Win32 on Windows 98",
        "Update, Patch or Service Pack: None", "Major version: 4",
        "Minor version: 90", "Build Number: 3000-1114", kSeparator, "",
        "Memory Usage: %100", "Physical RAM Installed (bytes): 134217728",
        "Available RAM (bytes): 1"}},
      {"a later platform-1 version",
       {1, 5, 0, 0x05000001UL, ""},
       {1, 1, 1},
       {"Operating System: Win32 on Windows 98",
        "Update, Patch or Service Pack: None", "Major version: 5",
        "Minor version: 0", "Build Number: 1-1280", kSeparator, "",
        "Memory Usage: %1", "Physical RAM Installed (bytes): 1",
        "Available RAM (bytes): 1"}},
      {"Windows 2000",
       {2, 5, 0, 2195, "Service Pack 4"},
       {52, 268435456, 100663296},
       {"Operating System: Win32 on WindowsNT",
        "Update, Patch or Service Pack: Service Pack 4", "Major version: 5",
        "Minor version: 0", "Build Number: 2195", kSeparator, "",
        "Memory Usage: %52", "Physical RAM Installed (bytes): 268435456",
        "Available RAM (bytes): 100663296"}},
      {"Windows 7 (the whole build number, high bits included)",
       {2, 6, 1, 0xF0001DB1UL, "Service Pack 1"},
       {25, 4294967295ULL, 3221225472ULL},
       {"Operating System: Win32 on WindowsNT",
        "Update, Patch or Service Pack: Service Pack 1", "Major version: 6",
        "Minor version: 1", "Build Number: 4026539441", kSeparator, "",
        "Memory Usage: %25", "Physical RAM Installed (bytes): 4294967295",
        "Available RAM (bytes): 3221225472"}},
      {"an unknown platform",
       {3, 4294967295UL, 0, 0, ""},
       {0, 0, 0},
       {"Operating System: Can't detect: Windows 2000?",
        "Update, Patch or Service Pack: None", "Major version: 4294967295",
        "Minor version: 0", "Build Number: 0", kSeparator, "",
        "Memory Usage: %0", "Physical RAM Installed (bytes): 0",
        "Available RAM (bytes): 0"}},
  };
  for (const ReportCase &c : cases) {
    std::string text = SysInfo_FormatReport(c.version, c.memory);
    // Lines splits at carriage returns only and would leave a line feed inside a line, so its
    // absence is checked separately with a clearer failure.
    EXPECT_EQ(text.find('\n'), std::string::npos) << c.name;
    EXPECT_EQ(Lines(text), c.lines) << c.name;
  }
}

TEST(SysInfo, SeparatorIsFiftyFiveUnderscoresAndFiveBlanks) {
  // ReportLines compares the report with this constant, so a miscounted literal is caught here on
  // its own.
  EXPECT_EQ(kSeparator, std::string(55, '_') + "     ");
  std::string text = SysInfo_FormatReport({2, 10, 0, 19045, ""}, {0, 0, 0});
  // Index 5 follows the system, update, major, minor and build lines. With at(), a report that is
  // too short throws, which fails the test, instead of reading past the end.
  EXPECT_EQ(Lines(text).at(5), kSeparator);
}
