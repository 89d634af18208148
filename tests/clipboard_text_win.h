// What the clipboard holds as text, for the front-end and end-to-end tests
// that check the program's copies.
#ifndef QUORVANE_TESTS_CLIPBOARD_TEXT_WIN_H
#define QUORVANE_TESTS_CLIPBOARD_TEXT_WIN_H

#include <windows.h>

#include <string>

// The clipboard's text; "<none>" when it holds no text, "<closed>" when it
// could not be opened.
inline std::string Test_ClipboardText() {
  std::string text = "<none>";
  if (!OpenClipboard(nullptr)) return "<closed>";
  HANDLE data = GetClipboardData(CF_TEXT);
  if (data != nullptr) {
    const char *p = static_cast<const char *>(GlobalLock(data));
    if (p != nullptr) text = p;
    GlobalUnlock(data);
  }
  CloseClipboard();
  return text;
}

#endif
