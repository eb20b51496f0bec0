/*
 * Holds one idle callback for the whole program and runs it on request, discarding its result.
 */
#include "os/host_app.h"

namespace {
os_windows::HostIdleProc g_idleProc = nullptr;
}  // namespace

namespace os_windows {

void SetHostIdleProc(HostIdleProc proc) { g_idleProc = proc; }

BOOL RunHostIdle(LONG lCount) {
  if (!g_idleProc) return FALSE;
  g_idleProc(lCount);
  return TRUE;
}

}  // namespace os_windows
