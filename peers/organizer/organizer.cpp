// Stand-in for the desktop organizer. It keeps its main window (class
// "Corvan QX-4") open until it is asked to close with WM_CLOSE, and writes
// every message its window receives to standard output, one line each.
#include <cstdio>

#include "os/win32.h"

namespace {

LRESULT CALLBACK MainWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  std::printf("message 0x%04X wParam %lu lParam %ld\n", msg, static_cast<unsigned long>(wParam),
              static_cast<long>(lParam));
  std::fflush(stdout);
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hWnd, msg, wParam, lParam);  // closes the window on WM_CLOSE
}

}  // namespace

int main() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = MainWindowProc;
  wc.lpszClassName = "Corvan QX-4";
  if (!RegisterClassA(&wc)) return 1;
  if (!CreateWindowExA(0, wc.lpszClassName, "Tavix Desktop", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr))
    return 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  return static_cast<int>(msg.wParam);
}
