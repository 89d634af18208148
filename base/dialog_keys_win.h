// The keyboard in the program's modal dialogs: their controls in reading
// order (so that Tab follows it and a screen reader finds each field's
// label right before it), and the focus where a person types first.
#ifndef QUORVANE_BASE_DIALOG_KEYS_WIN_H
#define QUORVANE_BASE_DIALOG_KEYS_WIN_H

#include <windows.h>

// Puts the dialog's controls in reading order (base/reading_order.h);
// their places on the screen do not change.
void Dialog_PutInReadingOrder(HWND dialog);
// Unless a control of the dialog has the focus, gives it to the first tab
// stop that is not a push button, or else to the default button (so that
// Enter still does what the dialog's default does).
void Dialog_FocusFirst(HWND dialog);

#endif
