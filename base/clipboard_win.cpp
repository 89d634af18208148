// The clipboard copies and their countdown. A copy is the program's while
// the clipboard's sequence number is the one it had right after the copy:
// anything copied since then, by this program's edit controls or another
// program, is left alone.
#include "base/clipboard_win.h"

#include "base/app_windows_win.h"
#include "base/status_bar_win.h"
#include "resources/resource.h"
#include "storage/secret_wipe.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>

namespace {

// The registered formats Windows reads before it records a clipboard
// change: the presence of the first excludes the data from clipboard
// monitors; a DWORD 0 in the other two keeps it out of the history and out
// of the cloud clipboard.
const char kExcludeFormat[] = "ExcludeClipboardContentFromMonitorProcessing";
const char kHistoryFormat[] = "CanIncludeInClipboardHistory";
const char kCloudFormat[] = "CanUploadToCloudClipboard";

bool g_ours = false;
DWORD g_sequence = 0;
int g_remaining = 0;
int (*g_delaySource)() = nullptr;

void Clipboard_StopCountdown() {
  if (MainWindow != nullptr) KillTimer(MainWindow, IDT_TIMER_CLIPBOARD);
  g_remaining = 0;
  g_ours = false;
  Status_ShowResting();
}

// Hands bytes to the clipboard under format; true when it took them.
bool Clipboard_Put(UINT format, const void *bytes, size_t size) {
  if (format == 0) return false;
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, size);
  if (memory == nullptr) return false;
  void *target = GlobalLock(memory);
  if (target == nullptr) {
    GlobalFree(memory);
    return false;
  }
  std::memcpy(target, bytes, size);
  GlobalUnlock(memory);
  if (SetClipboardData(format, memory) == nullptr) {
    // Not taken: the memory is still ours to wipe and free.
    void *again = GlobalLock(memory);
    if (again != nullptr) {
      Secret_Wipe(again, size);
      GlobalUnlock(memory);
    }
    GlobalFree(memory);
    return false;
  }
  return true;
}

bool Clipboard_PutMarks() {
  const DWORD no = 0;
  bool marked =
      Clipboard_Put(RegisterClipboardFormatA(kExcludeFormat), &no, sizeof no);
  marked =
      Clipboard_Put(RegisterClipboardFormatA(kHistoryFormat), &no, sizeof no) &&
      marked;
  marked =
      Clipboard_Put(RegisterClipboardFormatA(kCloudFormat), &no, sizeof no) &&
      marked;
  return marked;
}

// Overwrites the text the clipboard holds (this program's copy, while the
// clipboard is open), so that it does not stay in memory once the clipboard
// lets it go.
void Clipboard_WipeText() {
  HANDLE data = GetClipboardData(CF_TEXT);
  if (data == nullptr) return;
  void *text = GlobalLock(data);
  if (text == nullptr) return;
  Secret_Wipe(text, GlobalSize(data));
  GlobalUnlock(data);
}

}  // namespace

std::string Clipboard_CountdownText(int seconds) {
  return "Clipboard clears in " + std::to_string(seconds) +
         (seconds == 1 ? " second" : " seconds");
}

bool Clipboard_CopySecret(const std::string &text, int seconds) {
  if (text.empty()) return true;
  if (!OpenClipboard(MainWindow)) return false;
  EmptyClipboard();
  // The marks go first, so that nothing watching the clipboard sees the
  // text without them.
  bool written = Clipboard_PutMarks() &&
                 Clipboard_Put(CF_TEXT, text.c_str(), text.size() + 1);
  if (!written) EmptyClipboard();
  CloseClipboard();
  if (!written) {
    Clipboard_StopCountdown();
    return false;
  }
  g_ours = true;
  g_sequence = GetClipboardSequenceNumber();
  g_remaining = seconds > 0 ? seconds : 0;
  if (g_remaining == 0) {
    if (MainWindow != nullptr) KillTimer(MainWindow, IDT_TIMER_CLIPBOARD);
    Status_ShowResting();
    return true;
  }
  SetTimer(MainWindow, IDT_TIMER_CLIPBOARD, 1000, nullptr);
  Status_Show(Clipboard_CountdownText(g_remaining));
  return true;
}

void Clipboard_SetDelaySource(int (*seconds)()) { g_delaySource = seconds; }

int Clipboard_DelaySeconds() {
  return g_delaySource != nullptr ? g_delaySource() : 0;
}

bool Clipboard_HoldsOurs() {
  return g_ours && GetClipboardSequenceNumber() == g_sequence;
}

void Clipboard_ClearIfOurs() {
  if (Clipboard_HoldsOurs() && OpenClipboard(MainWindow)) {
    Clipboard_WipeText();
    EmptyClipboard();
    CloseClipboard();
  }
  if (g_ours || g_remaining > 0) Clipboard_StopCountdown();
}

void Clipboard_OnTick() {
  if (!Clipboard_HoldsOurs()) {
    // Something else was copied meanwhile: it stays.
    Clipboard_StopCountdown();
    return;
  }
  if (--g_remaining <= 0) {
    Clipboard_ClearIfOurs();
    return;
  }
  Status_Show(Clipboard_CountdownText(g_remaining));
}
