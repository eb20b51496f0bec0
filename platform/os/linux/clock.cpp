/*
 * Millisecond sleep and tick count built on the standard library's clocks.
 */
#include "os/win32/clock.h"

#include <chrono>
#include <thread>

void Sleep(DWORD dwMilliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(dwMilliseconds)); }

DWORD GetTickCount() {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  // The cast wraps the count to 0 every 2^32 ms, about 49.7 days.
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
