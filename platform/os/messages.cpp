#include "os/messages.h"

#include <deque>
#include <map>
#include <string>

#include "os/cp1252.h"

namespace {

struct WindowClass {
  WNDPROC proc = nullptr;
};

struct Window {
  std::string className;
  std::string title;
  bool enabled = true;
};

struct WindowSystem {
  std::map<std::string, WindowClass> classes;  // by lower-cased name
  std::map<HWND, Window> windows;
  std::deque<MSG> queue;
  std::uintptr_t nextHandle = 0x100;
  HWND mainWindow = nullptr;
};

WindowSystem& System() {
  static thread_local WindowSystem system;
  return system;
}

std::string Folded(LPCSTR name) {
  std::string out = name ? name : "";
  for (char& c : out) c = cp1252::ToLower(c);
  return out;
}

bool Matches(const MSG& msg, HWND hWnd, UINT min, UINT max) {
  if (hWnd && msg.hwnd != hWnd) return false;
  if (min == 0 && max == 0) return true;
  return msg.message >= min && msg.message <= max;
}

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* lpWndClass) {
  if (!lpWndClass || !lpWndClass->lpszClassName || !*lpWndClass->lpszClassName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& classes = System().classes;
  classes[Folded(lpWndClass->lpszClassName)] = WindowClass{lpWndClass->lpfnWndProc};
  return static_cast<ATOM>(classes.size());
}

HWND CreateWindowExA(DWORD, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE,
                     LPVOID) {
  WindowSystem& sys = System();
  if (!sys.classes.count(Folded(lpClassName))) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HWND hWnd = reinterpret_cast<HWND>(sys.nextHandle++);
  sys.windows[hWnd] = Window{lpClassName, lpWindowName ? lpWindowName : "", true};
  return hWnd;
}

BOOL DestroyWindow(HWND hWnd) {
  WindowSystem& sys = System();
  if (!sys.windows.erase(hWnd)) return FALSE;
  if (sys.mainWindow == hWnd) sys.mainWindow = nullptr;
  return TRUE;
}

BOOL IsWindow(HWND hWnd) { return System().windows.count(hWnd) ? TRUE : FALSE; }

HWND FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
  for (const auto& [hWnd, window] : System().windows) {
    if (lpClassName && Folded(lpClassName) != Folded(window.className.c_str())) continue;
    if (lpWindowName && window.title != lpWindowName) continue;
    return hWnd;
  }
  return nullptr;
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  WindowSystem& sys = System();
  if (hWnd && !sys.windows.count(hWnd)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  sys.queue.push_back(MSG{hWnd, Msg, wParam, lParam, 0, {0, 0}});
  return TRUE;
}

void PostQuitMessage(int nExitCode) {
  System().queue.push_back(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(nExitCode), 0, 0, {0, 0}});
}

BOOL PeekMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  auto& queue = System().queue;
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (!Matches(*it, hWnd, wMsgFilterMin, wMsgFilterMax)) continue;
    if (lpMsg) *lpMsg = *it;
    if (wRemoveMsg & PM_REMOVE) queue.erase(it);
    return TRUE;
  }
  return FALSE;
}

BOOL GetMessageA(MSG* lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  // Only this thread's own windows post here, so an empty queue stays empty.
  MSG msg{};
  if (!PeekMessageA(&msg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE)) return -1;
  if (lpMsg) *lpMsg = msg;
  return msg.message == WM_QUIT ? FALSE : TRUE;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

LRESULT DispatchMessageA(const MSG* lpMsg) {
  if (!lpMsg || !lpMsg->hwnd) return 0;
  WindowSystem& sys = System();
  const auto window = sys.windows.find(lpMsg->hwnd);
  if (window == sys.windows.end()) return 0;
  const auto cls = sys.classes.find(Folded(window->second.className.c_str()));
  WNDPROC proc = cls != sys.classes.end() ? cls->second.proc : nullptr;
  return proc ? proc(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam)
              : DefWindowProcA(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM, LPARAM) {
  if (Msg == WM_CLOSE) DestroyWindow(hWnd);
  return 0;
}

BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  const auto it = System().windows.find(hWnd);
  if (it == System().windows.end()) return FALSE;
  const bool wasDisabled = !it->second.enabled;
  it->second.enabled = bEnable != FALSE;
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hWnd) {
  const auto it = System().windows.find(hWnd);
  return it != System().windows.end() && it->second.enabled ? TRUE : FALSE;
}

namespace os_windows {
HWND GetHostMainWindow() { return System().mainWindow; }
void SetHostMainWindow(HWND hWnd) { System().mainWindow = hWnd; }
}  // namespace os_windows
