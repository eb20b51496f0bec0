// The Win32 error numbers (GetLastError) that the host's errno values stand for.
#pragma once
#include "os/win32/win_types.h"

namespace os_files {
KD_OS_API DWORD ErrorFromErrno(int err);
}  // namespace os_files
