// How this host reaches a program's windows from the others of the same
// user: a folder that lists them, the user's alone or not used, and a queue
// that nobody else can post to while the program has no window.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "os/win32.h"
#include "test_support/window_registry.h"

namespace {

namespace fs = std::filesystem;

// Null when either the registration or the creation fails, so callers assert on the handle before
// using it.
HWND MakeWindow(LPCSTR className) {
  WNDCLASSA wc{};
  wc.lpszClassName = className;
  if (!RegisterClassA(&wc)) return nullptr;
  return CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

// With no window and an empty queue no message could arrive, so the call must return its error
// value -1 instead of blocking; 0 would mean WM_QUIT.
TEST(WindowMessages, GetMessageWithoutWindowsOrMessagesGivesUp) {
  ScopedWindowRegistry registry;
  MSG msg;
  EXPECT_EQ(GetMessageA(&msg, nullptr, 0, 0), -1);
}

TEST(WindowRegistry, AWindowIsListedInAnOwnerOnlyFolderUntilDestroyed) {
  ScopedWindowRegistry registry;
  HWND hWnd = MakeWindow("Listed");
  ASSERT_NE(hWnd, nullptr);
  struct stat st {};
  ASSERT_EQ(stat(registry.Path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  const std::vector<std::string> names = registry.Entries();
  EXPECT_EQ(names.size(), 2u) << "one endpoint and one window record";
  DestroyWindow(hWnd);
  // Destroying the only window must remove the endpoint too, not just the window's record.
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
         // Sets the mode exactly, whereas the mode create_directory gives depends on the umask.
         chmod(r.Path().c_str(), 0755);
       }},
      {"a link to a private folder",
       [](const ScopedWindowRegistry& r) {
         const std::string target = r.Scratch().Path("elsewhere");
         fs::create_directory(target);
         // The target is itself owner-only, so the link is the sole ground for refusal.
         chmod(target.c_str(), 0700);
         fs::create_directory_symlink(target, r.Path());
       }},
  };
  for (const Case& c : cases) {
    ScopedWindowRegistry registry;
    // Runs before MakeWindow, so the unsuitable folder is already in place when the window would
    // be listed.
    c.prepare(registry);
    HWND hWnd = MakeWindow("Unlisted");
    ASSERT_NE(hWnd, nullptr) << c.name;
    EXPECT_EQ(FindWindowA("Unlisted", nullptr), hWnd) << c.name << ": the program still sees its own window";
    EXPECT_TRUE(registry.Entries().empty()) << c.name;
    // For the link case this shows nothing was written through it; in the other case the folder
    // does not exist and must read as empty.
    EXPECT_TRUE(registry.Entries(registry.Scratch().Path("elsewhere")).empty()) << c.name;
    DestroyWindow(hWnd);
  }
}

}  // namespace
