// Windows and the thread's message queue, within one program.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "os/messages.h"
#include "test_support/window_registry.h"

namespace {

namespace fs = std::filesystem;

// Shared by every window that uses the recording procedure, so a test clears it before it starts.
std::vector<UINT> g_seen;

LRESULT CALLBACK_Record(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
  g_seen.push_back(msg);
  return DefWindowProcA(hWnd, msg, w, l);
}

// Null when either the class or the window cannot be made. Without a procedure the class is
// registered with a null one.
HWND MakeWindow(LPCSTR className, LPCSTR title, WNDPROC proc = nullptr) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = className;
  if (!RegisterClassA(&wc)) return nullptr;
  return CreateWindowExA(0, className, title, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

TEST(WindowMessages, PostedMessagesReachTheClassProcedureInOrder) {
  ScopedWindowRegistry registry;
  g_seen.clear();
  HWND hWnd = MakeWindow("TestOwner", "title", CALLBACK_Record);
  ASSERT_NE(hWnd, nullptr);
  EXPECT_EQ(FindWindowA("testowner", nullptr), hWnd);
  EXPECT_EQ(FindWindowA("TestOwner", "title"), hWnd);
  EXPECT_EQ(FindWindowA("TestOwner", "other"), nullptr);

  // Posting only queues: the procedure runs in the loop below, so all three are accepted while the
  // window still exists.
  PostMessageA(hWnd, WM_USER + 1, 1, 0);
  PostMessageA(hWnd, WM_CLOSE, 0, 0);
  PostMessageA(hWnd, WM_USER + 2, 0, 0);  // dropped: the window is gone by then
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  // The default procedure closes on WM_CLOSE, and closing sends WM_DESTROY.
  EXPECT_EQ(g_seen, (std::vector<UINT>{WM_USER + 1, WM_CLOSE, WM_DESTROY}));
  EXPECT_FALSE(IsWindow(hWnd));
  EXPECT_FALSE(PostMessageA(hWnd, WM_USER, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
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

TEST(WindowMessages, GetMessageWithoutWindowsOrMessagesGivesUp) {
  ScopedWindowRegistry registry;
  MSG msg;
  // With no window and nothing queued no message could arrive, so the call returns -1 and does not
  // block. Earlier tests must therefore have destroyed their windows.
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
}

TEST(WindowRegistry, AWindowIsListedInAnOwnerOnlyFolderUntilDestroyed) {
  ScopedWindowRegistry registry;
  HWND hWnd = MakeWindow("Listed", "");
  ASSERT_NE(hWnd, nullptr);
  struct stat st {};
  ASSERT_EQ(stat(registry.Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::vector<std::string> names = registry.Entries();
  EXPECT_EQ(names.size(), 2u) << "one endpoint and one window record";
  DestroyWindow(hWnd);
  EXPECT_TRUE(registry.Entries().empty());
}

TEST(WindowRegistry, AFolderOthersCouldEnterIsNotUsed) {
  struct Case {
    const char* name;
    void (*prepare)(const ScopedWindowRegistry&);
  } cases[] = {
      {"open to the group and others",
       [](const ScopedWindowRegistry& r) {
         fs::create_directory(r.Path());
         // Set separately because the umask may have narrowed the mode the folder was created
         // with.
         chmod(r.Path().c_str(), 0755);
       }},
      {"a link to a private folder",
       [](const ScopedWindowRegistry& r) {
         const std::string target = r.Scratch().Path("elsewhere");
         fs::create_directory(target);
         // The target itself is private, so the link alone must be the reason for turning it down.
         chmod(target.c_str(), 0700);
         fs::create_directory_symlink(target, r.Path());
       }},
  };
  for (const Case& c : cases) {
    ScopedWindowRegistry registry;
    // Runs before the first window, which would otherwise make the folder itself.
    c.prepare(registry);
    HWND hWnd = MakeWindow("Unlisted", "");
    ASSERT_NE(hWnd, nullptr) << c.name;
    EXPECT_EQ(FindWindowA("Unlisted", nullptr), hWnd) << c.name << ": the program still sees its own window";
    EXPECT_TRUE(registry.Entries().empty()) << c.name;
    // Nothing may be written through the link either. In the first case this folder does not
    // exist, and Entries gives an empty list.
    EXPECT_TRUE(registry.Entries(registry.Scratch().Path("elsewhere")).empty()) << c.name;
    // Must go before the next case, which looks up a window of the same class name.
    DestroyWindow(hWnd);
  }
}

}  // namespace
