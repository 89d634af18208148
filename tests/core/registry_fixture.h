// Shared by the registry and section table tests: a fresh program directory
// per test, the engine set up as the start-up does, and a small independent
// reader of .dbf bytes for assertions on what reached the disk.
#ifndef QUORVANE_TESTS_CORE_REGISTRY_FIXTURE_H
#define QUORVANE_TESTS_CORE_REGISTRY_FIXTURE_H

#include "base/app_directory.h"
#include "base/app_state.h"
#include "base/ui_seam.h"
#include "sections/section_state.h"
#include "storage/engine.h"
#include "storage/osfile.h"
#include "tests/core/test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A .dbf file as bytes: header, descriptors and records, read without the
// engine.
struct DbfBytes {
  struct Field {
    std::string name;
    char type;
    unsigned length;  // C fields over 255 fold in the decimals byte
    unsigned offset;  // in the record
  };
  bool valid = false;
  uint32_t recordCount = 0;
  unsigned headerLength = 0;
  unsigned recordLength = 0;
  std::vector<Field> fields;
  std::vector<std::string> records;  // deletion byte first

  explicit DbfBytes(const std::string &bytes) {
    if (bytes.size() < 33) return;
    auto u8 = [&](size_t i) { return static_cast<unsigned char>(bytes[i]); };
    recordCount =
        u8(4) | u8(5) << 8 | u8(6) << 16 | static_cast<uint32_t>(u8(7)) << 24;
    headerLength = u8(8) | u8(9) << 8;
    recordLength = u8(10) | u8(11) << 8;
    unsigned offset = 1;
    for (size_t d = 32; d + 32 <= headerLength && u8(d) != 0x0D; d += 32) {
      Field f;
      f.name = std::string(bytes.c_str() + d);
      if (f.name.size() > 11) f.name.resize(11);
      f.type = bytes[d + 11];
      f.length = u8(d + 16);
      if (f.type == 'C') f.length |= u8(d + 17) << 8;
      f.offset = offset;
      offset += f.length;
      fields.push_back(f);
    }
    if (headerLength + static_cast<uint64_t>(recordCount) * recordLength >
        bytes.size()) {
      return;
    }
    for (uint32_t r = 0; r < recordCount; ++r) {
      records.push_back(
          bytes.substr(headerLength + r * recordLength, recordLength));
    }
    valid = true;
  }

  // The raw bytes of a field of record r (0-based); "" when absent.
  std::string Value(size_t r, const std::string &name) const {
    if (r >= records.size()) return "";
    for (const Field &f : fields) {
      if (f.name == name) return records[r].substr(f.offset, f.length);
    }
    return "";
  }
  std::string Layout() const {
    std::string out;
    for (const Field &f : fields) {
      if (!out.empty()) out += ",";
      out += f.name + " " + f.type + std::to_string(f.length);
    }
    return out;
  }
};

// Blank-padded to width.
inline std::string Padded(const std::string &text, size_t width) {
  std::string out = text;
  out.resize(width, ' ');
  return out;
}

class ProgramDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App_SetDirectoryOverride(dir.path().c_str());
    Engine = CODE4{};
    ASSERT_EQ(code4init(&Engine), 0);
    Engine.errOpen = 0;
    Engine.safety = 0;
    AccountsTable = nullptr;
    CurrentAccount = ACCOUNT_NONE;
    CurrentSection = 'V';
    HideTips = HidePasswords = RememberPassword = 0;
    Session_Enter(SESSION_STARTING);
    Section_ForgetTables();
    Ui_RecordedMessages().clear();
    Ui_CloseRequests() = 0;
    Ui_SetNextAnswer(UI_IDOK);
  }
  void TearDown() override {
    Os_SetFaultHook(nullptr);
    code4closeAll(&Engine);
    code4initUndo(&Engine);
    AccountsTable = nullptr;
    Section_ForgetTables();
    App_SetDirectoryOverride(nullptr);
    Session_Enter(SESSION_STARTING);
  }
  // Closes every table and releases the engine, then starts it again, as a
  // restart of the program does.
  void Restart() {
    code4closeAll(&Engine);
    code4initUndo(&Engine);
    AccountsTable = nullptr;
    Section_ForgetTables();
    Engine = CODE4{};
    ASSERT_EQ(code4init(&Engine), 0);
    Engine.errOpen = 0;
    Engine.safety = 0;
  }
  // The path of a file the engine made in the program directory (it
  // upper-cases file names).
  std::string File(const std::string &name) const { return dir.file(name); }
  std::string Sep() const { return std::string(1, App_PathSeparator()); }

  TempDir dir;
};

#endif
