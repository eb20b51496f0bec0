// Waiting and counting time: Sleep and GetTickCount, with Win32's meanings
// (the tick count is milliseconds since an arbitrary start, wraps after 49
// days, and never follows changes of the clock).
#pragma once
#include "os/win32/win_types.h"

KD_OS_API void Sleep(DWORD dwMilliseconds);
KD_OS_API DWORD GetTickCount();
