// Helpers shared by the core tests: a fresh temporary directory per test and
// a recorder behind the message seam.
#ifndef QUORVANE_TESTS_CORE_TEST_SUPPORT_H
#define QUORVANE_TESTS_CORE_TEST_SUPPORT_H

#include <string>
#include <vector>

// A directory made fresh for one test and removed with everything in it
// when the object goes. path() ends with the platform's separator.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir &) = delete;
  TempDir &operator=(const TempDir &) = delete;
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + name; }

 private:
  std::string path_;
};

// Every Ui_MessageBox call of the code under test, in order.
struct RecordedMessage {
  std::string text;
  std::string caption;  // "Error" when the code passed none
  unsigned style;
};
std::vector<RecordedMessage> &Ui_RecordedMessages();
// The answer the recorder gives to the next calls (IDOK by default).
void Ui_SetNextAnswer(int answer);
// How many times the code under test asked the main window to close.
int &Ui_CloseRequests();

// Makes a file write-protected for this user, or undoes it: the read-only
// attribute on Windows; on POSIX systems the owner's write bit, or for root,
// whom permission bits do not stop, the immutable flag. True when a write
// open of the file fails afterwards.
bool WriteProtect(const std::string &path, bool on);

// The same while an object lives: protectedNow() says whether it worked,
// Lift() (or the end of the object) undoes it.
class WriteProtection {
 public:
  explicit WriteProtection(const std::string &path)
      : path_(path), protected_(WriteProtect(path, true)) {}
  ~WriteProtection() { Lift(); }
  WriteProtection(const WriteProtection &) = delete;
  WriteProtection &operator=(const WriteProtection &) = delete;
  bool protectedNow() const { return protected_; }
  void Lift() {
    if (lifted_) return;
    WriteProtect(path_, false);
    lifted_ = true;
    protected_ = false;
  }

 private:
  std::string path_;
  bool protected_;
  bool lifted_ = false;
};

// Reads or writes a whole file as bytes.
std::string ReadFileBytes(const std::string &path);
bool WriteFileBytes(const std::string &path, const std::string &bytes);

#endif
