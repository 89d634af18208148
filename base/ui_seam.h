// The one seam through which portable code shows a message. The program
// implements it with MessageBoxA; native tests with a recorder.
#ifndef QUORVANE_BASE_UI_SEAM_H
#define QUORVANE_BASE_UI_SEAM_H

// The message box styles portable code uses (the Win32 values).
enum {
  UI_MB_OK = 0x0,
  UI_MB_OKCANCEL = 0x1,
  UI_MB_YESNO = 0x4,
  UI_MB_ICONERROR = 0x10,
  UI_MB_ICONQUESTION = 0x20,
  UI_MB_ICONWARNING = 0x30,
  UI_MB_ICONINFORMATION = 0x40
};

// Answers (the Win32 values).
enum { UI_IDOK = 1, UI_IDCANCEL = 2, UI_IDYES = 6, UI_IDNO = 7 };

// Shows text under caption (null: the platform's "Error"), owned by the
// window it belongs to (on Windows the dialog the program is running, else
// its main window), so that nothing beneath it runs while it waits; returns
// the button chosen.
int Ui_MessageBox(const char *text, const char *caption, unsigned style);

// Asks the main window to close (WM_CLOSE, handled at once), which runs the
// shut-down sequence.
void Ui_RequestClose();

#endif
