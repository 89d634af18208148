// Names a screen reader gives to controls that carry no text of their own.
//
// The accessibility interface names an edit, list box or combo box after
// the static text right before it among its siblings. Where there is no
// such label (the keyword list, a list inside a group box, the help text),
// or where the platform does not look for one (Wine names edits only), the
// control is given its name here: it answers WM_GETOBJECT for its client
// object with the system's own object for it, whose name alone is ours.
// The toolbar's buttons are named by their tips the same way, so that a
// screen reader names them also while the tooltips are hidden.
//
// Nothing is loaded until a screen reader asks: the accessibility library
// (oleacc) is loaded on the first WM_GETOBJECT, and a control that cannot
// be answered falls back to the system's default handling.
#ifndef QUORVANE_BASE_ACCESSIBLE_NAME_WIN_H
#define QUORVANE_BASE_ACCESSIBLE_NAME_WIN_H

#include <windows.h>

// The name of one of the control's children (a toolbar's buttons, 1 to n);
// null leaves the system's name.
using AccessibleChildName = const char *(*)(HWND control, long child);

// From now on the control's accessible name is name (a text that lives for
// the whole run), and its children's those that childName gives (null for
// none). Naming a control again replaces its names; a null control does
// nothing.
void Accessible_SetName(HWND control, const char *name,
                        AccessibleChildName childName = nullptr);

#endif
