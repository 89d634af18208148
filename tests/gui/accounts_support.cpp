// Helpers of the account tests.
#include "tests/gui/accounts_support.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <utility>
#include <fstream>
#include <iterator>

#include "accounts/account_dialogs_win.h"
#include "accounts/session_win.h"
#include "app/app_main_win.h"
#include "app/main_children_win.h"
#include "base/dialog_shape_win.h"
#include "resources/resource.h"
#include "sections/page_windows_win.h"

namespace {

// Sets ok from the opening alone; a file that cannot be opened gives an empty string. Binary mode
// keeps line-end bytes untouched, so offsets into the result match offsets in the file.
std::string ReadAll(const std::string &path, bool *ok) {
  std::ifstream in(path, std::ios::binary);
  *ok = static_cast<bool>(in);
  return std::string(std::istreambuf_iterator<char>(in),
                     std::istreambuf_iterator<char>());
}

// Reads a low-byte-first number: bytes 21 01 (hex) with width 2 give 0x0121, or 289. The caller
// must have checked that at + width lies within bytes.
unsigned Little(const std::string &bytes, size_t at, size_t width) {
  unsigned value = 0;
  for (size_t i = 0; i < width; ++i) {
    value |= static_cast<unsigned>(static_cast<unsigned char>(bytes[at + i]))
             << (8 * i);
  }
  return value;
}

struct FieldSpan {
  std::string name;
  size_t offset;
  size_t length;
};

// Actions waiting for their timer tick, oldest first. Gui_ExpectLater adds one entry and one timer
// per action, and each tick takes one entry.
std::deque<DialogAction> LaterActions;

void CALLBACK QueueLaterTick(HWND, UINT, UINT_PTR timer, DWORD) {
  // Windows timers repeat until killed, so this makes each one fire once and keeps it from taking
  // an action meant for a later tick.
  KillTimer(nullptr, timer);
  if (LaterActions.empty()) return;
  Gui_Expect(LaterActions.front());
  LaterActions.pop_front();
}

}  // namespace

// The action is registered about 30 ms later, and only while some message loop, such as a modal
// dialog's, is dispatching timer messages.
void Gui_ExpectLater(DialogAction action) {
  LaterActions.push_back(std::move(action));
  SetTimer(nullptr, 0, 30, QueueLaterTick);
}

void Gui_ExpectThen(DialogAction last, DialogAction next) {
  // Saved first because last.before is replaced below; the wrapper still runs the caller's step
  // before it schedules next.
  std::function<void(HWND)> before = last.before;
  last.before = [before, next](HWND dialog) {
    if (before) before(dialog);
    Gui_ExpectLater(next);
  };
  Gui_Expect(last);
}

// Parses the raw file without the database engine, so tests see what really reached the disk.
// Every early return leaves ok false and the records empty; a valid table without records gives ok
// true.
std::vector<DbfRecord> Dbf_Read(const std::string &path, bool *ok) {
  bool read = false;
  std::string bytes = ReadAll(path, &read);
  std::vector<DbfRecord> records;
  if (ok != nullptr) *ok = false;
  if (!read || bytes.size() < 32) return records;
  size_t count = Little(bytes, 4, 4);
  size_t headerLength = Little(bytes, 8, 2);
  size_t recordLength = Little(bytes, 10, 2);
  if (headerLength > bytes.size() || recordLength == 0) return records;
  std::vector<FieldSpan> fields;
  size_t offset = 1;  // after the deletion flag
  // Field descriptors are 32 bytes each, start after the 32-byte file header and end at a 0x0D
  // byte. The headerLength check above keeps these reads inside the file.
  for (size_t at = 32; at + 32 <= headerLength && bytes[at] != '\x0d';
       at += 32) {
    std::string name = bytes.substr(at, 11);
    name = name.substr(0, name.find('\0'));
    // For a character field 1024 wide, byte 16 holds 0 and byte 17 holds 4, giving 0 + 256 * 4.
    size_t length = static_cast<unsigned char>(bytes[at + 16]);
    // A character field wider than 255 keeps its high byte where the
    // decimals would be (the URL fields are 1024 wide).
    if (bytes[at + 11] == 'C')
      length += 256u * static_cast<unsigned char>(bytes[at + 17]);
    fields.push_back({name, offset, length});
    offset += length;
  }
  // The deletion flag and the fields must fill the record exactly: widths 10 and 4 need a record
  // length of 15. Otherwise the offsets would cut values in the wrong places.
  if (offset != recordLength) return records;
  if (headerLength + count * recordLength > bytes.size()) return records;
  for (size_t r = 0; r < count; ++r) {
    size_t base = headerLength + r * recordLength;
    // Records marked as deleted are left out, so the result can be shorter than the header's
    // count.
    if (bytes[base] == '*') continue;
    DbfRecord record;
    for (const FieldSpan &field : fields) {
      record[field.name] = bytes.substr(base + field.offset, field.length);
    }
    records.push_back(record);
  }
  if (ok != nullptr) *ok = true;
  return records;
}

// Counts deleted records too, unlike Dbf_Read; -1 means the file could not be opened or is shorter
// than a header.
long Dbf_HeaderCount(const std::string &path) {
  bool read = false;
  std::string bytes = ReadAll(path, &read);
  if (!read || bytes.size() < 32) return -1;
  return static_cast<long>(Little(bytes, 4, 4));
}

std::string Dbf_Text(const DbfRecord &record, const std::string &field) {
  auto found = record.find(field);
  // A marker instead of an empty text, so a misspelt field name shows up in the failed comparison.
  if (found == record.end()) return "<no field " + field + ">";
  std::string text = found->second;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// A blank or missing field also reads as 0, since atoi finds no digits there.
int Dbf_Int(const DbfRecord &record, const std::string &field) {
  return std::atoi(Dbf_Text(record, field).c_str());
}

bool Path_IsDirectory(const std::string &path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit among them, so a missing path must
  // be ruled out first.
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Path_IsFile(const std::string &path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Bare names without a directory, 27 in all; account 1 gives "www1.dbf", "www1.fpt", "www1.cdx"
// and so on.
std::vector<std::string> SectionTableFiles(AccountId id) {
  std::vector<std::string> files;
  const char *stems[] = {"www",  "mail",  "cc",    "cdkey", "sn",
                         "bank", "combo", "notes", "phone"};
  const char *extensions[] = {".dbf", ".fpt", ".cdx"};
  for (const char *stem : stems) {
    for (const char *extension : extensions) {
      files.push_back(std::string(stem) + std::to_string(id) + extension);
    }
  }
  return files;
}

// Imitates ending and starting the program within one process. Answers for any start-up prompt
// must be queued before the call.
void AccountsTest::Restart() {
  Account_Close();
  if (Engine.state != nullptr) {
    code4closeAll(&Engine);
    code4initUndo(&Engine);
  }
  // Closing the engine's files ends the table behind this pointer. The settings below are cleared
  // as well, so values seen after the restart do not linger from the earlier session.
  AccountsTable = nullptr;
  HideTips = 0;
  HidePasswords = 0;
  RememberPassword = 0;
  CurrentAccount = ACCOUNT_NONE;
  CurrentSection = 'V';
  std::memset(EnteredPassword, 0, sizeof EnteredPassword);
  App_StartEngine();
  App_StartupAccount();
}

INT_PTR AccountsTest::RunDialog(int templateId, DLGPROC procedure) {
  return Dialog_Run(templateId, procedure);  // as the program runs them
}

// The answer is queued first because RunDialog returns only once the dialog has closed. The result
// is 0 when no account was made.
AccountId AccountsTest::CreateAccount(const std::string &name,
                                      const std::string &password) {
  DialogAction action;
  action.caption = "New User Account";
  action.texts = {{IDC_NEW_USER_NAME, name},
                  {IDC_NEW_PASSWORD, password},
                  {IDC_NEW_VERIFY, password}};
  Gui_Expect(action);
  RunDialog(IDD_NEW_ACCOUNT, NewAccountDialog);
  return Account_LastCreated();
}

void AccountsTest::ExpectPrompt(const std::string &password, bool remember,
                                int button) {
  DialogAction action;
  action.caption = "Account Password";
  action.texts = {{IDC_PASSWORD_TEXT, password}};
  action.checks = {{IDC_PASSWORD_REMEMBER, remember}};
  action.button = button;
  Gui_Expect(action);
}

void AccountsTest::ExpectUnlock(const std::string &password, int button) {
  DialogAction action;
  action.caption = "Unlock Quorvane";
  action.texts = {{IDC_UNLOCK_PASSWORD, password}};
  action.button = button;
  Gui_Expect(action);
}

// Only queues the answers, the list dialog's before the password prompt's; the caller then runs
// the dialog.
void AccountsTest::OpenThroughDialog(const std::string &name,
                                     const std::string &password,
                                     bool makeDefault) {
  DialogAction open;
  open.caption = "Open User Account";
  open.checks = {{IDC_OPEN_MAKE_DEFAULT, makeDefault}};
  // name is captured by value, because the step runs after this function has returned.
  open.before = [name](HWND dialog) {
    SelectEntry(dialog, IDC_OPEN_USERS, name);
  };
  open.button = IDC_OPEN_OPEN;
  Gui_Expect(open);
  ExpectPrompt(password);
}

std::vector<DbfRecord> AccountsTest::AccountsOnDisk() {
  bool ok = false;
  std::vector<DbfRecord> records = Dbf_Read(AppFile("Accounts.dbf"), &ok);
  EXPECT_TRUE(ok) << "Accounts.dbf unreadable";
  return records;
}

DbfRecord AccountsTest::MasterOnDisk() {
  bool ok = false;
  std::vector<DbfRecord> records = Dbf_Read(AppFile("Master.dbf"), &ok);
  EXPECT_TRUE(ok) << "Master.dbf unreadable";
  // An empty record makes later Dbf_Text calls report a missing field.
  if (records.empty()) return DbfRecord();
  return records.front();
}

std::vector<std::string> ListEntries(HWND dialog, int id) {
  std::vector<std::string> entries;
  LRESULT count = SendDlgItemMessageA(dialog, id, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[256] = {};
    LRESULT length = SendDlgItemMessageA(dialog, id, LB_GETTEXTLEN, i, 0);
    // LB_GETTEXT takes no buffer size, so the length is checked first; 255 characters is the
    // longest that fits with its terminator.
    if (length < 0 || length >= static_cast<LRESULT>(sizeof text)) continue;
    SendDlgItemMessageA(dialog, id, LB_GETTEXT, i,
                        reinterpret_cast<LPARAM>(text));
    entries.push_back(text);
  }
  return entries;
}

void SelectEntry(HWND dialog, int id, const std::string &text, int index) {
  std::vector<std::string> entries = ListEntries(dialog, id);
  int seen = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    // seen advances only on equal texts. With "alice", "eve", "eve" and index 1, the first "eve"
    // compares 0 and the second compares 1, so row 2 is selected.
    if (entries[i] == text && seen++ == index) {
      SendDlgItemMessageA(dialog, id, LB_SETCURSEL, i, 0);
      return;
    }
  }
  ADD_FAILURE() << "no entry \"" << text << "\" in list " << id;
}

// Reads the page's own style bit; IsWindowVisible would also require every parent window to be
// visible.
bool PageShown(SectionCode code) {
  HWND page = Page_Window(code);
  return page != nullptr && (GetWindowLongA(page, GWL_STYLE) & WS_VISIBLE) != 0;
}

// A fault hook that returns false to make an operation fail and true to let it pass. Lower-casing
// the path matches the file however its name is spelled.
bool FailAccountsWrites(const char *, const std::string &path) {
  std::string lower = path;
  for (char &c : lower)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("accounts.dbf") == std::string::npos;
}
