// Windows and the thread's message queue, within one program.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "os/win32.h"
#include "test_support/window_registry.h"

namespace {

// Shared by every window that uses the recording procedure, so a test clears it before it starts.
std::vector<UINT> g_seen;

// The messages these tests send and post, and those closing a window sends;
// a window also gets others of its own as it is made and shown.
LRESULT CALLBACK Record(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg >= WM_USER || msg == WM_CLOSE || msg == WM_DESTROY) g_seen.push_back(msg);
  return DefWindowProcA(hWnd, msg, w, l);
}

HWND MakeWindow(LPCSTR className, LPCSTR title, WNDPROC proc = DefWindowProcA) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className;
  if (!RegisterClassA(&wc)) return nullptr;
  return CreateWindowExA(0, className, title, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

TEST(WindowMessages, PostedMessagesReachTheClassProcedureInOrder) {
  ScopedWindowRegistry registry;
  g_seen.clear();
  HWND hWnd = MakeWindow("TestOwner", "title", Record);
  ASSERT_NE(hWnd, nullptr);
  EXPECT_EQ(FindWindowA("testowner", nullptr), hWnd);
  EXPECT_EQ(FindWindowA("TestOwner", "title"), hWnd);
  EXPECT_EQ(FindWindowA("TestOwner", "other"), nullptr);

  PostMessageA(hWnd, WM_USER + 1, 1, 0);
  PostMessageA(hWnd, WM_CLOSE, 0, 0);
  PostMessageA(hWnd, WM_USER + 2, 0, 0);  // dropped: the window is gone by then
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  // The default procedure closes on WM_CLOSE, and closing sends WM_DESTROY.
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_USER + 1, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(hWnd));
  EXPECT_FALSE(PostMessageA(hWnd, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST(WindowMessages, EnableWindowReportsThePreviousState) {
  ScopedWindowRegistry registry;
  HWND hWnd = MakeWindow("TestMain", "");
  // The result tells whether the window was disabled before: a new window is enabled, hence FALSE
  // here and TRUE from the second call.
  EXPECT_FALSE(EnableWindow(hWnd, FALSE));
  EXPECT_FALSE(IsWindowEnabled(hWnd));
  EXPECT_TRUE(EnableWindow(hWnd, TRUE));
  EXPECT_TRUE(IsWindowEnabled(hWnd));
  PostQuitMessage(3);
  MSG msg;
  // The quit message gives 0 and carries the exit code in wParam. Taking it here also keeps it out
  // of the queue for later tests.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.wParam, 3u);
  DestroyWindow(hWnd);
}

TEST(WindowMessages, TheQuitMessageComesOnceNothingPostedIsLeft) {
  ScopedWindowRegistry registry;
  HWND hWnd = MakeWindow("TestQuit", "", Record);
  ASSERT_NE(hWnd, nullptr);
  g_seen.clear();
  PostMessageA(hWnd, WM_USER + 1, 0, 0);
  PostQuitMessage(5);
  PostMessageA(hWnd, WM_USER + 2, 0, 0);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "asked for once, the quit comes once";
  DestroyWindow(hWnd);
}

}  // namespace
