// Keeping the program's windows out of screen captures: the main window
// and every modal dialog (Dialog_Run) ask Windows not to show them in
// screenshots, screen sharing and remote sessions, unless the open account
// allows capture (its "Allow screen capture" option, for remote help or a
// screen reader's magnifier).
//
// Rules:
//  - A window is asked for WDA_EXCLUDEFROMCAPTURE (Windows 10 2004 and
//    later: the window is left out of the picture); where that is refused,
//    for WDA_MONITOR (Windows 7 and later: the window shows black). Where
//    both are refused (older systems, Wine), the protection is unavailable
//    and Options says so.
//  - An allowed capture asks for WDA_NONE.
//  - The windows guarded are the main window and every dialog while it is
//    open; a change of the decision is applied to all of them at once.
//  - Every call into the system goes through one hook, which tests set.
#ifndef QUORVANE_BASE_CAPTURE_GUARD_WIN_H
#define QUORVANE_BASE_CAPTURE_GUARD_WIN_H

#include <windows.h>

// The affinities of SetWindowDisplayAffinity (older headers lack them).
enum {
  CAPTURE_AFFINITY_NONE = 0x00,     // WDA_NONE
  CAPTURE_AFFINITY_MONITOR = 0x01,  // WDA_MONITOR
  CAPTURE_AFFINITY_EXCLUDE = 0x11   // WDA_EXCLUDEFROMCAPTURE
};

// What the last window asked to stay out of captures got.
enum CaptureProtection {
  CAPTURE_UNTRIED,     // no window has been asked yet
  CAPTURE_EXCLUDED,    // left out of captures
  CAPTURE_BLACKED,     // shown black in captures (WDA_MONITOR)
  CAPTURE_UNAVAILABLE  // the system refused both
};

// Whether capture is allowed now; applied to every guarded window when it
// changes.
void Capture_SetAllowed(bool allowed);
bool Capture_Allowed();

// Guards window from now on (the decision applied at once); released when
// it goes (dialogs; the main window stays for the whole run).
void Capture_GuardWindow(HWND window);
void Capture_ReleaseWindow(HWND window);
// Applies the decision to every guarded window again.
void Capture_Refresh();

CaptureProtection Capture_Protection();

// SetWindowDisplayAffinity, found in user32 at run time (null before
// Windows 7). Tests put their own; returns the one in use before.
using CaptureAffinityCall = BOOL(WINAPI *)(HWND window, DWORD affinity);
CaptureAffinityCall Capture_SetAffinityCall(CaptureAffinityCall call);

#endif
