/*
 * Keeps window classes, windows and pending messages for each thread and runs the Win32 message
 * calls on them. A post to a window of the calling thread goes straight into its queue; one to
 * another window goes out through the registry, and the receiving thread takes it in when it
 * peeks. GetMessageA is built on that peek, and DispatchMessageA hands the message to the
 * procedure of the window's class. The state is thread-local, so no locks are taken here, and a
 * class registered on one thread is unknown to the others.
 */
#include "os/win32/messages.h"

#include <deque>
#include <map>
#include <optional>
#include <string>

#include "os/internal/window_registry.h"

// Windows live in the thread that created them; messages posted to them wait
// in that thread's queue, with what other processes posted to them through
// the registry (os/internal/window_registry.h).

namespace {

using namespace os_windows;

struct WindowClass {
  WNDPROC proc = nullptr;
};

struct Window {
  std::string className;
  std::string title;
  bool enabled = true;
  // Set before WM_DESTROY is delivered, so a procedure that calls DestroyWindow again returns at
  // once instead of recursing.
  bool destroying = false;
  std::string registry;  // the folder that holds its record; empty when not published
};

struct WindowSystem {
  std::map<std::string, WindowClass> classes;  // by lower-cased name
  std::map<HWND, Window> windows;
  std::deque<MSG> queue;
  // A quit is asked for, not queued: its message comes once no posted
  // message is left.
  std::optional<int> quitCode;
  Endpoint endpoint;

  WindowSystem() = default;
  WindowSystem(const WindowSystem&) = delete;
  WindowSystem& operator=(const WindowSystem&) = delete;
  // Runs at thread exit. Windows still open lose their records, but their procedures get no
  // WM_DESTROY.
  ~WindowSystem() {
    for (auto& [hWnd, window] : windows) Unpublish(hWnd, window.registry);
    CloseEndpoint(endpoint);
  }
};

WindowSystem& System() {
  static thread_local WindowSystem system;
  return system;
}

// Moves what other processes posted into the queue.
void TakeArrivals(WindowSystem& sys) {
  ReceiveWaiting(sys.endpoint, [&sys](const MSG& msg) {
    if (sys.windows.count(msg.hwnd)) sys.queue.push_back(msg);  // else destroyed since the post
  });
}

bool Matches(const MSG& msg, HWND hWnd, UINT min, UINT max) {
  // A null hWnd accepts every message; any other also shuts out messages posted to no window. The
  // range includes both ends, and 0 to 0 means no range at all.
  if (hWnd && msg.hwnd != hWnd) return false;
  if (min == 0 && max == 0) return true;
  return msg.message >= min && msg.message <= max;
}

// The class is looked up by name at each call, so registering a class again also changes the
// procedure of windows that already exist.
LRESULT CallProcedure(WindowSystem& sys, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  const auto window = sys.windows.find(hWnd);
  if (window == sys.windows.end()) return 0;
  const auto cls = sys.classes.find(FoldedClassName(window->second.className.c_str()));
  const WNDPROC proc = cls != sys.classes.end() ? cls->second.proc : nullptr;
  return proc ? proc(hWnd, msg, wParam, lParam) : DefWindowProcA(hWnd, msg, wParam, lParam);
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* lpWndClass) {
  if (!lpWndClass || !lpWndClass->lpszClassName || !*lpWndClass->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& classes = System().classes;
  classes[FoldedClassName(lpWndClass->lpszClassName)] = WindowClass{lpWndClass->lpfnWndProc};
  return static_cast<ATOM>(classes.size());
}

HWND CreateWindowExA(DWORD, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE,
                     LPVOID) {
  WindowSystem& sys = System();
  if (!sys.classes.count(FoldedClassName(lpClassName))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HWND hWnd = NewWindowHandle();
  Window& window = sys.windows[hWnd] = Window{lpClassName, lpWindowName ? lpWindowName : "", true, false, {}};
  // The reference stays good here because a std::map never moves its elements.
  window.registry = Publish(sys.endpoint, hWnd, window.className, window.title);
  return hWnd;
}

BOOL DestroyWindow(HWND hWnd) {
  WindowSystem& sys = System();
  auto it = sys.windows.find(hWnd);
  if (it == sys.windows.end()) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (it->second.destroying) return TRUE;
  it->second.destroying = true;
  CallProcedure(sys, hWnd, WM_DESTROY, 0, 0);
  it = sys.windows.find(hWnd);
  if (it != sys.windows.end()) {
    Unpublish(hWnd, it->second.registry);
    sys.windows.erase(it);
  }
  // Whatever the WM_DESTROY handler posted to its own window goes too. A PostQuitMessage made
  // there survives, since the quit code is kept outside the queue.
  std::erase_if(sys.queue, [hWnd](const MSG& msg) { return msg.hwnd == hWnd; });
  if (sys.windows.empty()) CloseEndpoint(sys.endpoint);
  return TRUE;
}

BOOL IsWindow(HWND hWnd) {
  if (!hWnd) return FALSE;
  return System().windows.count(hWnd) || IsRegistered(hWnd) ? TRUE : FALSE;
}

HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  // The thread's own windows win over registered ones. A null argument matches anything; class
  // names ignore case, titles must be equal.
  for (const auto& [hWnd, window] : System().windows) {
    if (lpClassName && FoldedClassName(lpClassName) != FoldedClassName(window.className.c_str())) continue;
    if (lpWindowName && window.title != lpWindowName) continue;
    return hWnd;
  }
  return FindRegistered(lpClassName, lpWindowName);
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WindowSystem& sys = System();
  const MSG msg{hWnd, Msg, wParam, lParam, 0, {0, 0}};
  // A post to no window lands in the caller's own queue; DispatchMessageA later ignores it.
  if (!hWnd || sys.windows.count(hWnd)) {
    sys.queue.push_back(msg);
    return TRUE;
  }
  return PostRegistered(msg);
}

void PostQuitMessage(int nExitCode) { System().quitCode = nExitCode; }

BOOL PeekMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  WindowSystem& sys = System();
  TakeArrivals(sys);
  for (auto it = sys.queue.begin(); it != sys.queue.end(); ++it) {
    if (!Matches(*it, hWnd, wMsgFilterMin, wMsgFilterMax)) continue;
    if (lpMsg) *lpMsg = *it;
    if (wRemoveMsg & PM_REMOVE) sys.queue.erase(it);
    return TRUE;
  }
  const MSG quit{nullptr, WM_QUIT, static_cast<WPARAM>(sys.quitCode.value_or(0)), 0, 0, {0, 0}};
  // Reached once nothing queued matches, even if other messages wait. The window filter is passed
  // as null so that it cannot hold back a quit, but the range can: with 0x200 to 0x20E, WM_QUIT
  // (0x12) stays pending.
  if (!sys.quitCode || !Matches(quit, nullptr, wMsgFilterMin, wMsgFilterMax)) return FALSE;
  if (lpMsg) *lpMsg = quit;
  if (wRemoveMsg & PM_REMOVE) sys.quitCode.reset();
  return TRUE;
}

BOOL GetMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  WindowSystem& sys = System();
  MSG msg{};
  while (!PeekMessageA(&msg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) {
    // Without an endpoint nobody else can post here, so an empty queue stays empty.
    if (!WaitForArrival(sys.endpoint)) return -1;
  }
  if (lpMsg) *lpMsg = msg;
  return msg.message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg || !lpMsg->hwnd) return 0;
  return CallProcedure(System(), lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM, LPARAM) {
  // WM_DESTROY therefore reaches the procedure while its WM_CLOSE call is still running.
  if (Msg == WM_CLOSE) DestroyWindow(hWnd);
  return 0;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  const auto it = System().windows.find(hWnd);
  if (it == System().windows.end()) return FALSE;
  const bool wasDisabled = !it->second.enabled;
  it->second.enabled = bEnable != FALSE;
  // Tells the earlier state, not success: an unknown handle and a window that was enabled both
  // give FALSE.
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  const auto it = System().windows.find(hWnd);
  return it != System().windows.end() && it->second.enabled ? TRUE : FALSE;
}
