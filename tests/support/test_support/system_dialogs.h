// A person at the screen of the system's own dialogs (Windows only): waits
// on a thread of its own for a dialog of this process to come up, then acts
// on it through the system's messages, as input reaches a window. Only this
// process's windows count: the other test programs of the Wine session
// share its desktop.
#pragma once
#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <utility>

inline bool OfThisProcess(HWND hWnd) {
  DWORD process = 0;
  GetWindowThreadProcessId(hWnd, &process);
  return process == GetCurrentProcessId();
}

// Up to 20 seconds for a visible window of the system's dialog class with
// this owner (null: a top-level one) and caption (null: any); null when
// none came.
inline HWND WaitForDialog(HWND owner, const wchar_t* caption) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32770", caption); w;
         w = FindWindowExW(nullptr, w, L"#32770", caption))
      if (OfThisProcess(w) && IsWindowVisible(w) && GetWindow(w, GW_OWNER) == owner) return w;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return nullptr;
}

inline std::wstring DialogItemText(HWND hDlg, int id) {
  wchar_t text[1024] = L"";
  GetDlgItemTextW(hDlg, id, text, 1024);
  return text;
}

inline void ClickButton(HWND hDlg, int id) { SendMessageW(GetDlgItem(hDlg, id), BM_CLICK, 0, 0); }

class CDialogPerson {
 public:
  // Acts on the top-level dialog with this caption once it is up.
  CDialogPerson(const wchar_t* caption, std::function<void(HWND)> act)
      : m_thread([this, caption, act = std::move(act)] {
          if (HWND hDlg = WaitForDialog(nullptr, caption)) {
            m_found = true;
            act(hDlg);
          }
        }) {}
  ~CDialogPerson() { Found(); }
  CDialogPerson(const CDialogPerson&) = delete;
  CDialogPerson& operator=(const CDialogPerson&) = delete;

  // Whether the dialog came up, once the person is done.
  bool Found() {
    if (m_thread.joinable()) m_thread.join();
    return m_found;
  }

 private:
  std::atomic<bool> m_found{false};
  std::thread m_thread;
};
