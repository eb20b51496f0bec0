// The launcher over the system's own windows, message boxes and WinExec (a
// Windows build only): a person reads the box about the open program and
// presses OK; then the program is asked to close and the command starts.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "test_support/system_dialogs.h"
#include "test_support/temp_dir.h"
#include "unlaunch.h"

namespace {

std::vector<UINT> g_received;

LRESULT CALLBACK Recorder(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_CLOSE || msg == WM_MANAGER_QUIT) g_received.push_back(msg);
  return msg == WM_CLOSE ? 0 : DefWindowProcA(hWnd, msg, w, l);
}

HWND OpenWindowOfClass(LPCSTR className) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Recorder;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  return CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
}

// What the person saw: the caption and text of each message box, in the
// order they came, and whether the open program had been asked to close
// while the box was up.
struct Seen {
  std::string caption;
  std::string text;
  bool askedWhileUp = false;
};

// Plays the person in front of the screen: reads each box the launcher
// shows and presses its OK button, until told to stop.
class CPerson {
 public:
  explicit CPerson(HWND watched) : m_watched(watched), m_thread([this] { Watch(); }) {}
  ~CPerson() { Stop(); }
  std::vector<Seen> Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    return m_seen;
  }

 private:
  void Watch() {
    while (!m_stop) {
      if (HWND box = OwnBox()) {
        char caption[256] = "", text[256] = "";
        GetWindowTextA(box, caption, sizeof caption);
        GetDlgItemTextA(box, 0xFFFF, text, sizeof text);  // a message box's text is its static 0xFFFF
        MSG msg;
        const bool asked = PeekMessageA(&msg, m_watched, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) != FALSE;
        m_seen.push_back({caption, text, asked});
        SendMessageA(box, WM_COMMAND, IDOK, 0);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }

  // A box of this process: the other test programs of the Wine session
  // share its desktop, and their dialogs are not the launcher's.
  static HWND OwnBox() {
    for (HWND w = FindWindowExA(nullptr, nullptr, "#32770", nullptr); w; w = FindWindowExA(nullptr, w, "#32770", nullptr))
      if (OfThisProcess(w)) return w;
    return nullptr;
  }

  HWND m_watched;
  std::atomic<bool> m_stop{false};
  std::vector<Seen> m_seen;
  std::thread m_thread;
};

TEST(UnlaunchOnWindows, TheOpenOrganizerIsToldAboutThenAskedToCloseAndTheCommandStarts) {
  TestDir dir;
  const HWND organizer = OpenWindowOfClass("Corvan QX-4");
  ASSERT_NE(organizer, nullptr);
  const std::string mark = dir.Path("started.txt");
  const std::string command = "cmd.exe /c echo started> \"" + mark + "\"";

  std::vector<Seen> seen;
  {
    CPerson person(organizer);
    ASSERT_EQ(UnlaunchMain(command.c_str()), 0);
    seen = person.Stop();
  }

  ASSERT_EQ(seen.size(), 1u) << "one box: the manager is not open";
  EXPECT_EQ(seen[0].caption, "Desinstalar Tavix Desktop");
  EXPECT_EQ(seen[0].text, "Tavix Desktop est\xE1 abierto, es necesario cerrarlo.");
  EXPECT_FALSE(seen[0].askedWhileUp) << "posted before the box was dismissed";

  MSG msg;
  while (PeekMessageA(&msg, organizer, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  EXPECT_EQ(g_received, std::vector<UINT>{WM_CLOSE});
  DestroyWindow(organizer);

  // The command runs on its own; the launcher never waits for it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!std::filesystem::exists(mark) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(std::filesystem::exists(mark)) << command;
}

}  // namespace
