// The answerer of the Windows test programs (the GUI tests and the
// front-end tests): modal dialogs and message boxes answered from the GUI
// thread by a scripted answerer that runs on a thread timer inside their
// own message loops; and a fresh program directory per test.
#include "tests/dialog_answerer_win.h"

#include <deque>
#include <map>
#include <string>

namespace {

enum {
  ANSWER_TICK_MS = 10,
  UNEXPECTED_AFTER_MS = 1000,  // an unscripted dialog is dismissed then
  ACTED_GRACE_MS = 150         // a dialog just acted on is left alone
};
const int kMessageTextId = 0xFFFF;

std::deque<DialogAction> Pending;
std::vector<SeenDialog> Seen;
std::vector<SeenDialog> Ownerless;

void Note(const SeenDialog &seen) {
  Seen.push_back(seen);
  if (seen.owner == nullptr) Ownerless.push_back(seen);
}

struct Tracked {
  DWORD firstSeen = 0;
  DWORD actedAt = 0;
  int dismissals = 0;
};
std::map<HWND, Tracked> TrackedDialogs;

bool IsDialogWindow(HWND window) {
  char cls[32] = {};
  GetClassNameA(window, cls, sizeof cls);
  return std::string(cls) == "#32770";
}

BOOL CALLBACK CollectDialog(HWND window, LPARAM param) {
  // An owner is disabled while its modal box is up, so it is passed over and the box above it gets
  // the answer.
  if (IsDialogWindow(window) && IsWindowVisible(window) &&
      IsWindowEnabled(window) &&
      (GetWindowLongA(window, GWL_STYLE) & WS_CHILD) == 0)
    reinterpret_cast<std::vector<HWND> *>(param)->push_back(window);
  return TRUE;
}

BOOL CALLBACK CheckMessageBoxChild(HWND child, LPARAM param) {
  char cls[32] = {};
  GetClassNameA(child, cls, sizeof cls);
  int id = GetDlgCtrlID(child);
  // Standard answers run from IDOK (1) to 11, so an edit box or a button with id 1001 rules the
  // window out, and returning FALSE ends the enumeration.
  bool fits = (lstrcmpiA(cls, "Static") == 0) ||
              (lstrcmpiA(cls, "Button") == 0 && id >= IDOK && id <= 11);
  if (!fits) *reinterpret_cast<bool *>(param) = false;
  return fits;
}

// A message box holds only statics and the standard answer buttons
// (dialog templates may have a static 0xFFFF too, but other controls).
bool IsMessageBox(HWND dialog) {
  bool box = GetDlgItem(dialog, kMessageTextId) != nullptr;
  if (box)
    EnumChildWindows(dialog, CheckMessageBoxChild,
                     reinterpret_cast<LPARAM>(&box));
  return box;
}

std::string MessageText(HWND dialog) {
  if (!IsMessageBox(dialog)) return std::string();
  HWND text = GetDlgItem(dialog, kMessageTextId);
  return text != nullptr ? Gui_WindowText(text) : std::string();
}

void ClickButton(HWND dialog, int button) {
  // Posted, not sent, so the click is handled after AnswerTick has returned. Later ticks can then
  // answer a box the click opens; while busy is set they would do nothing.
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

void Act(HWND dialog, const DialogAction &action) {
  for (const auto &t : action.texts)
    SetDlgItemTextA(dialog, t.first, t.second.c_str());
  // BM_SETCHECK raises no BN_CLICKED, so an action that depends on the dialog's click handler has
  // to trigger it in before().
  for (const auto &c : action.checks)
    SendDlgItemMessageA(dialog, c.first, BM_SETCHECK,
                        c.second ? BST_CHECKED : BST_UNCHECKED, 0);
  if (action.before) action.before(dialog);
  if (action.button != 0) ClickButton(dialog, action.button);
}

// A dialog nobody asked for: note it, then close it as gently as works.
void Dismiss(HWND dialog, Tracked &tracked) {
  if (tracked.dismissals == 0)
    Note({Gui_WindowText(dialog), MessageText(dialog), false,
          IsMessageBox(dialog), GetWindow(dialog, GW_OWNER)});
  // One step a call, spaced by UNEXPECTED_AFTER_MS: an unscripted dialog first seen at 0 ms gets a
  // button at about 1000, WM_CLOSE at 2000 and EndDialog from 3000 on.
  int step = tracked.dismissals++;
  if (step == 0) {
    ClickButton(dialog, GetDlgItem(dialog, IDCANCEL) != nullptr ? IDCANCEL
                        : GetDlgItem(dialog, IDNO) != nullptr   ? IDNO
                                                                : IDOK);
  } else if (step == 1) {
    PostMessageA(dialog, WM_CLOSE, 0, 0);
  } else {
    EndDialog(dialog, 0);
  }
}

void CALLBACK AnswerTick(HWND, UINT, UINT_PTR, DWORD) {
  static bool busy = false;
  // before() may run a message loop in which the timer fires again; that inner tick must not use
  // up actions in the middle of the outer one.
  if (busy) return;
  busy = true;
  std::vector<HWND> dialogs;
  EnumThreadWindows(GetCurrentThreadId(), CollectDialog,
                    reinterpret_cast<LPARAM>(&dialogs));
  DWORD now = GetTickCount();
  // Windows reuses handles: without this a new dialog could inherit the times and dismissals of a
  // closed one.
  for (auto it = TrackedDialogs.begin(); it != TrackedDialogs.end();)
    it = IsWindow(it->first) ? std::next(it) : TrackedDialogs.erase(it);
  for (HWND dialog : dialogs) {
    Tracked &tracked = TrackedDialogs[dialog];
    if (tracked.firstSeen == 0) tracked.firstSeen = now;
    // The posted click takes a moment to close the dialog. Without this wait the next tick could
    // spend a second action with the same caption on it.
    if (tracked.actedAt != 0 && now - tracked.actedAt < ACTED_GRACE_MS)
      continue;
    std::string caption = Gui_WindowText(dialog);
    // Only the front action is compared: with A and then B queued, a dialog B goes unanswered
    // until A is used, and is dismissed if that takes too long.
    if (!Pending.empty() && Pending.front().caption == caption) {
      // Copied and removed before Act, since before() may itself queue actions.
      DialogAction action = Pending.front();
      Pending.pop_front();
      Note({caption, MessageText(dialog), true, IsMessageBox(dialog),
            GetWindow(dialog, GW_OWNER)});
      tracked.actedAt = now;
      tracked.firstSeen = now;
      Act(dialog, action);
      continue;
    }
    DWORD since = tracked.actedAt != 0 ? tracked.actedAt : tracked.firstSeen;
    // Unsigned subtraction survives the wrap of the tick count: from 0xFFFFFFF0 to 0x10 is 32 ms.
    if (now - since >= UNEXPECTED_AFTER_MS) {
      tracked.actedAt = now;
      Dismiss(dialog, tracked);
    }
  }
  busy = false;
}

bool RemoveTreeAt(const std::string &dir) {
  WIN32_FIND_DATAA found;
  HANDLE find = FindFirstFileA((dir + "*").c_str(), &found);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      std::string name = found.cFileName;
      if (name == "." || name == "..") continue;
      std::string path = dir + name;
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        RemoveTreeAt(path + "\\");
      else
        DeleteFileA(path.c_str());
    } while (FindNextFileA(find, &found));
    // An open search handle would keep the directory in use and stop its removal below.
    FindClose(find);
  }
  std::string bare = dir.substr(0, dir.size() - 1);
  return RemoveDirectoryA(bare.c_str()) != 0;
}

std::string MakeDirAt() {
  static int serial = 0;
  char temp[MAX_PATH] = {};
  GetTempPathA(sizeof temp, temp);
  std::string base = temp;
  if (base.empty() || base.back() != '\\') base += '\\';
  for (;;) {
    std::string dir = base + "qvgui-" + std::to_string(GetCurrentProcessId()) +
                      "-" + std::to_string(++serial) + "\\";
    if (CreateDirectoryA(dir.substr(0, dir.size() - 1).c_str(), nullptr))
      return dir;
    // A taken name moves on to the next serial; another error would repeat with each name, so it
    // ends the loop.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return std::string();
  }
}

}  // namespace

void Gui_Expect(DialogAction action) { Pending.push_back(std::move(action)); }

void Gui_ExpectMessage(const std::string &caption, int button) {
  DialogAction action;
  action.caption = caption;
  action.button = button;
  Pending.push_back(action);
}

size_t Gui_PendingActions() { return Pending.size(); }

const std::vector<SeenDialog> &Gui_Seen() { return Seen; }

std::vector<std::string> Gui_MessageTexts() {
  std::vector<std::string> texts;
  for (const SeenDialog &s : Seen)
    if (!s.text.empty()) texts.push_back(s.text);
  return texts;
}

void Gui_ClearSeen() { Seen.clear(); }

const std::vector<SeenDialog> &Gui_OwnerlessSeen() { return Ownerless; }

void Gui_ResetAnswerer() {
  Pending.clear();
  Seen.clear();
  Ownerless.clear();
}

// With no window given, the callback runs on the calling thread from whichever loop dispatches
// messages, a modal dialog's included. It must therefore be the GUI thread, whose windows
// AnswerTick lists.
void Gui_StartAnswerer() { SetTimer(nullptr, 0, ANSWER_TICK_MS, AnswerTick); }

std::string Gui_WindowText(HWND window) {
  int length = GetWindowTextLengthA(window);
  std::string text(length + 1, '\0');
  GetWindowTextA(window, &text[0], length + 1);
  // The reported length may exceed the text actually copied, so the string is cut at its
  // terminator.
  text.resize(lstrlenA(text.c_str()));
  return text;
}

std::string Gui_MakeProgramDir() { return MakeDirAt(); }

bool Gui_RemoveTree(const std::string &dir) { return RemoveTreeAt(dir); }
