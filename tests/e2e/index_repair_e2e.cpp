// The end-to-end case of a damaged section index at login: Alice's WWW
// table holds many records and its index's last leaf names the first as
// its right sibling, so that a walk over it would never end. Logging in
// must not hang: the program says the index was rebuilt and lists every
// record. tests/e2e/check_tables.py then reads the table with dbfread.
#include "tests/e2e/index_repair_e2e.h"

#include "tests/e2e/e2e_registry_fixture.h"
#include "tests/e2e/e2e_support.h"

#include "base/app_state.h"
#include "resources/resource.h"
#include "sections/section_state.h"
#include "sections/section_tables.h"
#include "storage/engine.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The keyword of record i, as check_tables.py forms it too.
std::string Keyword(int i) {
  char text[32];
  std::snprintf(text, sizeof text, "Site %03d", (i * 7) % INDEX_REPAIR_RECORDS);
  return text;
}

// Alice's WWW records, written with the program's own core.
bool WriteRecords(const std::string &folder) {
  Fixture_Begin(folder.c_str());
  CurrentAccount = 1;
  bool ok = Account_OpenFile('V', 1);
  if (ok) {
    DATA4 *table = Section_State('V')->table;
    for (int i = 0; ok && i < INDEX_REPAIR_RECORDS; ++i) {
      ok = d4appendBlank(table) == 0;
      f4assign(d4field(table, "KEYWORD"), Keyword(i).c_str());
    }
    Section_CloseTable('V');
  }
  Fixture_End();
  return ok;
}

uint32_t Le32(const std::string &b, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i)
    v = (v << 8) | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}
uint32_t Be32(const std::string &b, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i)
    v = (v << 8) | static_cast<unsigned char>(b[at + i]);
  return v;
}

bool ReadAll(const std::string &path, std::string *bytes) {
  FILE *f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char buffer[4096];
  size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
    bytes->append(buffer, n);
  std::fclose(f);
  return true;
}

bool WriteAll(const std::string &path, const std::string &bytes) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// Links the last leaf of the index's one tag back to its first. The tag's
// header follows the tag directory's header and leaf; its root is one
// level above the leaves.
bool LoopLastLeaf(const std::string &path) {
  std::string b;
  if (!ReadAll(path, &b) || b.size() < 2560) return false;
  const uint32_t header = 1536;
  const uint32_t root = Le32(b, header);
  const unsigned keyLength = static_cast<unsigned char>(b[header + 12]);
  if (root + 512 > b.size() || (b[root] & 2) != 0) return false;
  const unsigned count = static_cast<unsigned char>(b[root + 2]);
  if (count < 3) return false;
  const size_t entry = keyLength + 8;
  const uint32_t first = Be32(b, root + 12 + keyLength + 4);
  const uint32_t last =
      Be32(b, root + 12 + (count - 1) * entry + keyLength + 4);
  if (last + 512 > b.size()) return false;
  for (int i = 0; i < 4; ++i)
    b[last + 8 + static_cast<size_t>(i)] =
        static_cast<char>((first >> (8 * i)) & 0xFF);
  return WriteAll(path, b);
}

// The list's entries, each read by selecting it (under Wine, CB_GETLBTEXT
// sent from another process wrote past a buffer larger than the length
// CB_GETLBTEXTLEN gave).
std::vector<std::string> Entries(HWND list) {
  std::vector<std::string> out;
  const LRESULT count = SendMessageA(list, CB_GETCOUNT, 0, 0);
  const LRESULT selected = SendMessageA(list, CB_GETCURSEL, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
    std::string entry = TextOf(list);
    entry.erase(entry.find_last_not_of(' ') + 1);
    out.push_back(entry);
  }
  SendMessageA(list, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
  return out;
}

void Case_WwwIndexLoop() {
  const std::string folder =
      E2e_PrepareCaseFolder(E2e_AppDir, "www-index-loop");
  const bool ready = !folder.empty() && WriteRecords(folder) &&
                     LoopLastLeaf(folder + "1\\WWW1.CDX");
  CHECK(ready);
  if (!ready) return;

  Program p = Start();
  DWORD pid = p.pi.dwProcessId;
  CHECK(Login(p, "open sesame"));
  if (WaitDialog("Section Index", pid) != nullptr)
    Screenshot("60-www-index-rebuilt");
  CHECK_EQ_STR(
      AnswerMessage("Section Index", pid),
      "The index of the WWW logins section was damaged and has been rebuilt.");
  CHECK(WaitTitle("Quorvane User: Alice"));
  HWND list = FindWindowExA(MainWindow(), nullptr, "ComboBox", nullptr);
  std::vector<std::string> sorted(INDEX_REPAIR_RECORDS);
  for (int i = 0; i < INDEX_REPAIR_RECORDS; ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "Site %03d", i);
    sorted[static_cast<size_t>(i)] = text;
  }
  std::vector<std::string> listed;
  WaitFor([&] {
    listed = Entries(list);
    return listed.size() == sorted.size();
  });
  CHECK(listed == sorted);
  if (listed != sorted)
    std::printf("  %zu entries listed, %zu records\n", listed.size(),
                sorted.size());
  Screenshot("61-www-listed");
  CHECK(WaitFor([&] { return FindDialog("Section Index", pid) == nullptr; }));
  Command(IDM_EXIT);
  CHECK(WaitExit(p) == 0);
}

}  // namespace

int IndexRepairE2e_Run(const std::string &name, const std::string &appDir,
                       const std::string &shotDir) {
  if (name != "www-index-loop") return -1;
  E2e_AppDir = appDir;
  E2e_ShotDir = shotDir;
  return E2e_RunCase("www-index-loop", Case_WwwIndexLoop);
}
