// The procedure of the dialogs of the common shape.
#include "base/dialog_shape_win.h"

#include "base/app_state.h"
#include "base/app_windows_win.h"
#include "base/capture_guard_win.h"
#include "base/field_limit_win.h"
#include "base/dialog_keys_win.h"

namespace {

// The whole command word is compared, so that only clicks (notification
// code 0) match, not other notifications of the same control.
INT_PTR Dialog_OnCommand(const DialogShape &shape, HWND dialog, WPARAM wParam) {
  for (size_t i = 0; i < shape.buttonCount; ++i) {
    const DialogButton &button = shape.buttons[i];
    if (wParam != static_cast<WPARAM>(button.id)) continue;
    // Once a shut-down has run inside the dialog, its tables are closed:
    // a button only ends it.
    if (button.run != nullptr && !Session_Ending())
      button.run(dialog);
    else
      EndDialog(dialog, shape.endResult);
    return shape.handledResult;
  }
  if (wParam == IDCANCEL) {
    EndDialog(dialog, shape.endResult);
    return shape.handledResult;
  }
  // A text cut at a field's limit is told.
  if (HIWORD(wParam) == EN_MAXTEXT)
    FieldLimit_Tell(GetDlgItem(dialog, LOWORD(wParam)));
  return FALSE;
}

// A dialog run by Dialog_Run: its own procedure, handed on by the
// procedure below, which first keeps the dialog out of screen captures.
struct GuardedDialog {
  DLGPROC procedure;
};
const char kGuardedProp[] = "Quorvane.GuardedDialog";

INT_PTR CALLBACK Dialog_GuardedProc(HWND dialog, UINT message, WPARAM wParam,
                                    LPARAM lParam) {
  // The first WM_INITDIALOG carries the dialog's own procedure; a dialog
  // may send itself the message again later (to fill itself afresh).
  if (message == WM_INITDIALOG) {
    if (GetPropA(dialog, kGuardedProp) == nullptr) {
      SetPropA(dialog, kGuardedProp, reinterpret_cast<HANDLE>(lParam));
      Capture_GuardWindow(dialog);
    }
    lParam = 0;  // the dialogs' own procedures are run with 0
  }
  const GuardedDialog *guarded =
      static_cast<const GuardedDialog *>(GetPropA(dialog, kGuardedProp));
  if (guarded == nullptr) return FALSE;  // WM_SETFONT, before WM_INITDIALOG
  const DLGPROC procedure = guarded->procedure;
  if (message == WM_NCDESTROY) {
    Capture_ReleaseWindow(dialog);
    RemovePropA(dialog, kGuardedProp);
  }
  return procedure(dialog, message, wParam, lParam);
}

}  // namespace

INT_PTR Dialog_Run(int templateId, DLGPROC procedure) {
  GuardedDialog guarded = {procedure};
  return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(templateId), MainWindow,
                         Dialog_GuardedProc,
                         reinterpret_cast<LPARAM>(&guarded));
}

INT_PTR Dialog_Dispatch(const DialogShape &shape, HWND dialog, UINT message,
                        WPARAM wParam) {
  switch (message) {
    case WM_INITDIALOG:
      Dialog_PutInReadingOrder(dialog);
      if (shape.onInit != nullptr) shape.onInit(dialog);
      Dialog_FocusFirst(dialog);
      return FALSE;
    case WM_COMMAND:
      return Dialog_OnCommand(shape, dialog, wParam);
    case WM_CLOSE:
      if (!shape.closeEnds) break;
      EndDialog(dialog, shape.endResult);
      return shape.handledResult;
  }
  return FALSE;
}
