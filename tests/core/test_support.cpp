/*
 * Gives the core tests throwaway directories, whole-file reads and writes, write protection, and a
 * message seam that shows no window. Ui_MessageBox and Ui_RequestClose only record what the tested
 * code did and return at once. The messages, the close count and the chosen answer last for the
 * whole process, and nothing here clears them between tests.
 */
#include "tests/core/test_support.h"

#include "base/ui_seam.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {
int g_answer = UI_IDOK;
std::atomic<unsigned> g_counter{0};
}  // namespace

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    std::ostringstream name;
    name << "qvtest-" << rd() << "-" << g_counter++;
    fs::path p = fs::temp_directory_path() / name.str();
    std::error_code ec;
    // False also means the name is already taken, so an existing directory is never adopted; the
    // next round draws a new name.
    if (fs::create_directory(p, ec)) {
      path_ = p.string();
      path_ += static_cast<char>(fs::path::preferred_separator);
      return;
    }
  }
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::vector<RecordedMessage> &Ui_RecordedMessages() {
  static std::vector<RecordedMessage> messages;
  return messages;
}

// The answer stays in force for every later message box until it is set again.
void Ui_SetNextAnswer(int answer) { g_answer = answer; }

int Ui_MessageBox(const char *text, const char *caption, unsigned style) {
  Ui_RecordedMessages().push_back(
      {text ? text : "", caption ? caption : "Error", style});
  return g_answer;
}

int &Ui_CloseRequests() {
  static int requests = 0;
  return requests;
}

void Ui_RequestClose() { ++Ui_CloseRequests(); }

std::string ReadFileBytes(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

bool WriteFileBytes(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

bool WriteProtect(const std::string &path, bool on) {
#ifdef _WIN32
  SetFileAttributesA(path.c_str(),
                     on ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL);
#else
  if (geteuid() == 0) {
    const std::string command = std::string("chattr ") + (on ? "+i" : "-i") +
                                " '" + path + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return false;
  } else {
    fs::permissions(path, on ? fs::perms::owner_read
                             : fs::perms::owner_read | fs::perms::owner_write);
  }
#endif
  // The outcome is measured by opening the file: "r+b" needs write access but neither creates nor
  // truncates. With on false, a successful undo therefore returns false.
  std::FILE *f = std::fopen(path.c_str(), "r+b");
  if (f != nullptr) std::fclose(f);
  return f == nullptr;
}
