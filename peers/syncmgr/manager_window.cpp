#include "manager_window.h"

#include <chrono>

#include "conmgr20.h"
#include "os/win32.h"

namespace {

constexpr UINT kQuitRequest = 0xBEC5;
constexpr std::chrono::milliseconds kLookEvery{5};
constexpr const char* kClassName = "Marlowind";
constexpr const char* kTitle = "Kelvane Manager";

HWND g_window = nullptr;
bool g_quitRequested = false;

LRESULT CALLBACK ManagerWindowProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case kQuitRequest:
      g_quitRequested = true;
      DestroyWindow(hWnd);
      return 0;
    case WM_DESTROY:
      g_window = nullptr;
      PostQuitMessage(0);
      return 0;
    default: return DefWindowProcA(hWnd, msg, wParam, lParam);
  }
}

}  // namespace

CManagerWindow::CManagerWindow() {
  WNDCLASSA wc{};
  wc.lpfnWndProc = ManagerWindowProc;
  wc.lpszClassName = kClassName;
  if (RegisterClassA(&wc))
    g_window = CreateWindowExA(0, kClassName, kTitle, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  // A conduit gives the manager time through SyncYieldCycles: the window's
  // messages are handled then.
  CmSetYieldHandler(&CManagerWindow::PumpWaiting);
}

CManagerWindow::~CManagerWindow() {
  CmSetYieldHandler(nullptr);
  if (g_window) DestroyWindow(g_window);
  g_window = nullptr;
}

void CManagerWindow::PumpWaiting() {
  // A conduit yields several times a message; looking at the queue every
  // few milliseconds answers a request as soon as anyone could tell, without
  // a look (a system call) at every yield of a long run.
  static std::chrono::steady_clock::time_point lastLook;
  const auto now = std::chrono::steady_clock::now();
  if (lastLook != std::chrono::steady_clock::time_point() && now - lastLook < kLookEvery) return;
  lastLook = now;
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;  // the quit request is remembered by the window
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void CManagerWindow::RunUntilQuit() {
  MSG msg;
  // The flag is tested before blocking because PumpWaiting may already have removed the WM_QUIT
  // that would end GetMessageA.
  while (!g_quitRequested && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool CManagerWindow::QuitRequested() { return g_quitRequested; }
