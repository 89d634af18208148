// The shape most of the program's modal dialogs share: something to do when
// the dialog opens, a few buttons that each run an action or end the
// dialog, IDCANCEL (and, where asked, WM_CLOSE) ending it, and a text cut
// at a field's limit told (FieldLimit_Tell). A dialog's
// procedure hands its messages to Dialog_Dispatch with its shape.
#ifndef QUORVANE_BASE_DIALOG_SHAPE_WIN_H
#define QUORVANE_BASE_DIALOG_SHAPE_WIN_H

#include <windows.h>

#include <cstddef>

// A button of the dialog: run is called when it is clicked (a WM_COMMAND
// whose whole word is the id); a button without run ends the dialog with
// the shape's endResult.
struct DialogButton {
  int id;
  void (*run)(HWND dialog);
};

struct DialogShape {
  void (*onInit)(HWND dialog);  // WM_INITDIALOG; the procedure returns FALSE
  const DialogButton *buttons;  // IDCANCEL need not be listed
  size_t buttonCount;
  INT_PTR endResult;      // what IDCANCEL and the ending buttons end with
  bool closeEnds;         // WM_CLOSE ends the dialog too (else: default)
  INT_PTR handledResult;  // the procedure's result for a handled message
};

template <size_t N>
constexpr DialogShape Dialog_Shape(void (*onInit)(HWND),
                                   const DialogButton (&buttons)[N],
                                   INT_PTR endResult, bool closeEnds,
                                   INT_PTR handledResult) {
  return {onInit, buttons, N, endResult, closeEnds, handledResult};
}

// Runs the modal dialog of template templateId, owned by the main window
// and kept out of screen captures while it is open (capture_guard_win.h);
// its result (-1 when it could not be made).
INT_PTR Dialog_Run(int templateId, DLGPROC procedure);

// The dialog procedure of a dialog of that shape; messages it does not
// handle return FALSE.
INT_PTR Dialog_Dispatch(const DialogShape &shape, HWND dialog, UINT message,
                        WPARAM wParam);

#endif
