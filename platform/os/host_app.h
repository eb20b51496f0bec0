// The host program's application object, as far as the libraries it loads
// need it: its idle processing, which a library runs once after it handed the
// program its waiting window messages in the middle of a long operation.
#pragma once
#include "os/win_types.h"

namespace os_windows {
// The application object's idle processing; its result says whether it wants
// more idle time.
using HostIdleProc = BOOL (*)(LONG lCount);
// Installs the idle processing of the program's application object; null
// when the program has none.
void SetHostIdleProc(HostIdleProc proc);
// Runs the idle processing once; FALSE (and nothing runs) when the program
// has no application object.
BOOL RunHostIdle(LONG lCount);
}  // namespace os_windows
