// The windows kept out of screen captures (the rules are in
// capture_guard_win.h).
#include "base/capture_guard_win.h"

#include <algorithm>
#include <vector>

namespace {

// SetWindowDisplayAffinity where user32 has it; otherwise a refusal.
BOOL WINAPI Capture_SystemCall(HWND window, DWORD affinity) {
  using Call = BOOL(WINAPI *)(HWND, DWORD);
  static const Call call =
      reinterpret_cast<Call>(reinterpret_cast<void *>(GetProcAddress(
          GetModuleHandleA("user32.dll"), "SetWindowDisplayAffinity")));
  if (call == nullptr) {
    SetLastError(ERROR_CALL_NOT_IMPLEMENTED);
    return FALSE;
  }
  return call(window, affinity);
}

CaptureAffinityCall g_call = Capture_SystemCall;
bool g_allowed = false;
CaptureProtection g_protection = CAPTURE_UNTRIED;
std::vector<HWND> g_windows;

void Capture_Apply(HWND window) {
  if (window == nullptr) return;
  if (g_allowed) {
    g_call(window, CAPTURE_AFFINITY_NONE);
    return;
  }
  if (g_call(window, CAPTURE_AFFINITY_EXCLUDE) != FALSE)
    g_protection = CAPTURE_EXCLUDED;
  else if (g_call(window, CAPTURE_AFFINITY_MONITOR) != FALSE)
    g_protection = CAPTURE_BLACKED;
  else
    g_protection = CAPTURE_UNAVAILABLE;
}

}  // namespace

void Capture_SetAllowed(bool allowed) {
  if (allowed == g_allowed) return;
  g_allowed = allowed;
  Capture_Refresh();
}

bool Capture_Allowed() { return g_allowed; }

void Capture_GuardWindow(HWND window) {
  if (window == nullptr) return;
  if (std::find(g_windows.begin(), g_windows.end(), window) == g_windows.end())
    g_windows.push_back(window);
  Capture_Apply(window);
}

void Capture_ReleaseWindow(HWND window) {
  g_windows.erase(std::remove(g_windows.begin(), g_windows.end(), window),
                  g_windows.end());
}

void Capture_Refresh() {
  for (HWND window : g_windows) Capture_Apply(window);
}

CaptureProtection Capture_Protection() { return g_protection; }

CaptureAffinityCall Capture_SetAffinityCall(CaptureAffinityCall call) {
  const CaptureAffinityCall previous = g_call;
  g_call = call != nullptr ? call : Capture_SystemCall;
  return previous;
}
