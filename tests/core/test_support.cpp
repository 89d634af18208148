/*
 * Keeps message boxes and close requests of the code under test in process-wide state instead of
 * showing or acting on them, and gives tests scratch directories and whole-file access. That state
 * outlives a single test, so one that counts messages or relies on an answer sets it up first.
 */
#include "tests/core/test_support.h"

#include "base/ui_seam.h"

#include <atomic>
#include <cstdio>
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
    // False also when the name is already taken, so an existing directory is never adopted; the
    // loop draws another name.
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

void Ui_SetNextAnswer(int answer) { g_answer = answer; }

int Ui_MessageBox(const char *text, const char *caption, unsigned style) {
  Ui_RecordedMessages().push_back(
      {text ? text : "", caption ? caption : "Error", style});
  // The answer is not used up: it stays until Ui_SetNextAnswer changes it.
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
  // A missing file and an empty one both give an empty string.
  out << in.rdbuf();
  return out.str();
}

bool WriteFileBytes(const std::string &path, const std::string &bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}
