/*
 * Lets a long operation serve the thread's window messages in short turns, while a scoped lock
 * keeps input away from the host's main window.
 */
#include "core/message_pump.h"

#include <chrono>

#include "classlib/app.h"

namespace ledra {

namespace {
thread_local unsigned long g_pumpRuns = 0;

HWND HostMainWindow() {
  const CWinApp* app = AfxGetApp();
  return app ? app->m_hMainWnd : nullptr;
}
}  // namespace

void PumpWaitingMessages(WORD budgetMs) {
  ++g_pumpRuns;
  // Wall-clock time: the handlers of the messages may wait rather than compute.
  const auto start = std::chrono::steady_clock::now();
  const auto budget = std::chrono::milliseconds(budgetMs);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
    // Checked after the dispatch, so even a budget of 0 handles one waiting message.
    if (std::chrono::steady_clock::now() - start >= budget) break;
  }
  if (CWinApp* app = AfxGetApp()) app->OnIdle(0);
}

unsigned long PumpWaitingMessagesRuns() { return g_pumpRuns; }

CHostInputLock::CHostInputLock() : m_hWnd(HostMainWindow()), m_bWasEnabled(false) {
  // EnableWindow returns nonzero if the window was already disabled, so an inner lock leaves
  // enabling to the outer one.
  if (m_hWnd) m_bWasEnabled = !EnableWindow(m_hWnd, FALSE);
}

CHostInputLock::~CHostInputLock() {
  if (m_hWnd && m_bWasEnabled && IsWindow(m_hWnd)) EnableWindow(m_hWnd, TRUE);
}

}  // namespace ledra
