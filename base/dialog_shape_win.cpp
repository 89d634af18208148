// The procedure of the dialogs of the common shape.
#include "base/dialog_shape_win.h"

#include "base/app_state.h"
#include "base/app_windows_win.h"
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
  return FALSE;
}

}  // namespace

INT_PTR Dialog_Run(int templateId, DLGPROC procedure) {
  return DialogBoxParamA(AppInstance, MAKEINTRESOURCEA(templateId), MainWindow,
                         procedure, 0);
}

int Dialog_Message(const char *text, const char *caption, UINT style) {
  return MessageBoxA(MainWindow, text, caption, style);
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
