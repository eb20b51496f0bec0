// The launcher within one process: which boxes it shows, in what order, and
// what it posts to the windows it finds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "classlib/string_table.h"
#include "os/internal/msgbox_presenter.h"
#include "test_support/scripted_message_box.h"
#include "test_support/window_registry.h"
#include "unlaunch.h"

namespace {

struct Received {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};
// Shared by both windows, since Recorder does not note which one a message came to; the test
// clears it before draining each queue.
std::vector<Received> g_received;

// Answers WM_CLOSE itself instead of passing it to DefWindowProcA, which would destroy the window;
// the test destroys it once the checks are done.
LRESULT CALLBACK Recorder(HWND, UINT msg, WPARAM w, LPARAM l) {
  g_received.push_back({msg, w, l});
  return 0;
}

HWND OpenWindowOfClass(LPCSTR className) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = Recorder;
  wc.lpszClassName = className;
  RegisterClassA(&wc);
  return CreateWindowExA(0, className, "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
}

// PM_NOREMOVE leaves the message for the drain at the end of the case. The null check matters
// because PeekMessageA with a null window looks at every window of the thread, so a closed program
// could seem to have a message.
bool Queued(HWND hWnd) {
  MSG msg;
  return hWnd && PeekMessageA(&msg, hWnd, 0, 0, PM_NOREMOVE);
}

// What one box showed, and what was already queued for either window while
// it was on the screen.
struct Box {
  std::string caption;
  std::string text;
  UINT type;
  HWND owner;
  bool desktopHadMessage;
  bool managerHadMessage;
};

TEST(Unlaunch, EachOpenProgramIsToldAboutThenAskedToClose) {
  const char* desktopCaption = "Desinstalar Tavix Desktop";
  const char* desktopText = "Tavix Desktop est\xE1 abierto, es necesario cerrarlo.";
  const char* managerCaption = "Kelvane Manager";
  const char* managerText = "El Administrador de Kelvane est\xE1 abierto, es necesario cerrarlo.";
  struct Case {
    const char* name;
    bool desktopOpen;
    bool managerOpen;
    std::vector<std::string> captions;
  } cases[] = {
      {"neither open", false, false, {}},
      {"organizer open", true, false, {desktopCaption}},
      {"manager open", false, true, {managerCaption}},
      {"both open", true, true, {desktopCaption, managerCaption}},
  };
  for (const Case& c : cases) {
    // A new registry for each case keeps the launcher's FindWindowA to the windows this case
    // opens.
    ScopedWindowRegistry registry;
    const HWND desktop = c.desktopOpen ? OpenWindowOfClass("Corvan QX-4") : nullptr;
    const HWND manager = c.managerOpen ? OpenWindowOfClass("Marlowind") : nullptr;
    std::vector<Box> boxes;
    {
      // Runs while UnlaunchMain is still inside MessageBoxA, so both queues are sampled before
      // that box's own PostMessageA.
      const ScriptedMessageBox presenter([&](const os_msgbox::MessageBoxRequest& r) {
        boxes.push_back({r.caption, r.text, r.type, r.owner, Queued(desktop), Queued(manager)});
        return IDOK;
      });
      EXPECT_EQ(UnlaunchMain(""), 0) << c.name;
    }

    // Must stop the test on a mismatch: the loop indexes c.captions by box, and boxes[1] is read
    // later when both are open.
    ASSERT_EQ(boxes.size(), c.captions.size()) << c.name;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const Box& box = boxes[i];
      const bool aboutDesktop = box.caption == desktopCaption;
      EXPECT_EQ(box.caption, c.captions[i]) << c.name;
      EXPECT_EQ(box.text, aboutDesktop ? desktopText : managerText) << c.name;
      EXPECT_EQ(box.type, MB_ICONINFORMATION) << c.name;
      EXPECT_EQ(box.owner, nullptr) << c.name;
      // Looks only at the program the box is about: with both open, the desktop's WM_CLOSE is
      // rightly queued by the second box.
      EXPECT_FALSE(aboutDesktop ? box.desktopHadMessage : box.managerHadMessage)
          << c.name << ": posted before the box was dismissed";
    }
    if (c.desktopOpen && c.managerOpen) {
      EXPECT_TRUE(boxes[1].desktopHadMessage) << "the organizer is asked before the manager's box appears";
    }

    for (HWND hWnd : {desktop, manager}) {
      if (!hWnd) continue;
      g_received.clear();
      MSG msg;
      while (PeekMessageA(&msg, hWnd, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      ASSERT_EQ(g_received.size(), 1u) << c.name;
      // The number is written out rather than taken from WM_MANAGER_QUIT, so changing the macro
      // fails here.
      const Received expected = hWnd == desktop ? Received{WM_CLOSE, 0, 0} : Received{0xBEC5, 1, 0};
      EXPECT_EQ(g_received[0].message, expected.message) << c.name;
      EXPECT_EQ(g_received[0].wParam, expected.wParam) << c.name;
      EXPECT_EQ(g_received[0].lParam, expected.lParam) << c.name;
      DestroyWindow(hWnd);
    }
  }
}

}  // namespace
