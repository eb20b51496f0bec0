// Stand-in for the sync manager's main window (class "Marlowind"). The sync
// manager quits on its own request, message 0xBEC5; every message the window
// receives is written to standard output, one line each.
#include <cstdio>

#include "os/win32.h"

namespace {

constexpr UINT kQuitRequest = 0xBEC5;

LRESULT CALLBACK ManagerWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::printf("message 0x%04X wParam %lu lParam %ld\n", msg, static_cast<unsigned long>(wParam),
              static_cast<long>(lParam));
  std::fflush(stdout);
  switch (msg) {
    case kQuitRequest: DestroyWindow(hWnd); return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(hWnd, msg, wParam, lParam);
  }
}

}  // namespace

int main() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ManagerWindowProc;
  wc.lpszClassName = "Marlowind";
  if (!RegisterClassA(&wc)) return 1;
  if (!CreateWindowExA(0, wc.lpszClassName, "Kelvane Manager", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr))
    return 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return static_cast<int>(msg.wParam);
}
