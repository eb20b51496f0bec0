// Windows and the thread's message queue, within one program.
#include <gtest/gtest.h>

#include <vector>

#include "os/messages.h"

namespace {

std::vector<UINT> g_seen;

LRESULT CALLBACK_Record(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
  g_seen.push_back(msg);
  return DefWindowProcA(hWnd, msg, w, l);
}

TEST(WindowMessages, PostedMessagesReachTheClassProcedureInOrder) {
  g_seen.clear();
  WNDCLASSA wc{};
  wc.lpfnWndProc = CALLBACK_Record;
  wc.lpszClassName = "TestOwner";
  ASSERT_NE(RegisterClassA(&wc), 0);
  HWND hWnd = CreateWindowExA(0, "TestOwner", "title", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hWnd, nullptr);
  EXPECT_EQ(FindWindowA("testowner", nullptr), hWnd);
  EXPECT_EQ(FindWindowA("TestOwner", "other"), nullptr);

  PostMessageA(hWnd, WM_USER + 1, 1, 0);
  PostMessageA(hWnd, WM_CLOSE, 0, 0);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_USER + 1, WM_CLOSE}));
  EXPECT_FALSE(IsWindow(hWnd));  // the default procedure closes on WM_CLOSE
  EXPECT_FALSE(PostMessageA(hWnd, WM_USER, 0, 0));
}

TEST(WindowMessages, EnableWindowReportsThePreviousState) {
  WNDCLASSA wc{};
  wc.lpszClassName = "TestMain";
  RegisterClassA(&wc);
  HWND hWnd = CreateWindowExA(0, "TestMain", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  EXPECT_FALSE(EnableWindow(hWnd, FALSE));
  EXPECT_FALSE(IsWindowEnabled(hWnd));
  EXPECT_TRUE(EnableWindow(hWnd, TRUE));
  EXPECT_TRUE(IsWindowEnabled(hWnd));
  PostQuitMessage(3);
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.wParam, 3u);
  DestroyWindow(hWnd);
}

}  // namespace
