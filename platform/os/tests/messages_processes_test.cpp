// Windows and messages across processes: a forked child owns a window and
// runs its message loop; the test finds the window and posts to it.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "os/win32/messages.h"
#include "test_support/bytes.h"
#include "test_support/eventually.h"
#include "test_support/window_registry.h"

namespace {

// A forked child owns a window, and the parent compares what it posted with what the child's
// window procedure reports back through a pipe. Ready takes one byte off that pipe and must be
// called once, before Next, which reads whole Seen records in the order they were written. Ended
// waits for the child, and only then do the tests look at what remains in the registry. The
// datagram test needs no child: it writes raw packets to the endpoint of its own window and checks
// what the queue gives out.
struct Seen {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// Set in the child after the fork; the parent's copy stays -1. It is global because a window
// procedure has no parameter to carry it.
int g_reportFd = -1;

LRESULT CALLBACK ChildProcedure(HWND hWnd, UINT msg, WPARAM w, LPARAM l) {
  // Raw bytes will do, padding included, because both ends run the same program. A record is
  // smaller than PIPE_BUF, so it enters the pipe in one piece.
  const Seen seen{msg, w, l};
  (void)!write(g_reportFd, &seen, sizeof seen);
  // The quit message makes GetMessageA return 0, which ends the child's loop and leads to exit
  // status 0.
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcA(hWnd, msg, w, l);
}

// Loops because a read may return only part of the size. The limit holds for each wait, not for
// the whole read, and after a false result the buffer may be partly filled.
bool ReadWithin(int fd, void* buffer, std::size_t size, int seconds) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, seconds * 1000) <= 0) return false;
    const ssize_t n = read(fd, out + done, size - done);
    // Zero means that the write end is closed, so a child that has ended is noticed without
    // waiting for the limit.
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A child process that owns one window of the class and reports on a pipe:
// one byte once the window exists, then every message its procedure sees.
// With `abandon` it ends right after, without closing anything, as a
// program that crashed would.
class WindowOwner {
 public:
  WindowOwner(const char* className, bool abandon) {
    int fds[2];
    // Without a pipe both members stay -1, and Ready fails once its wait runs out, since poll
    // ignores a negative descriptor.
    if (pipe(fds) != 0) return;
    m_pid = fork();
    if (m_pid == 0) {
      close(fds[0]);
      g_reportFd = fds[1];
      WNDCLASSA wc{};
      wc.lpfnWndProc = ChildProcedure;
      wc.lpszClassName = className;
      RegisterClassA(&wc);
      const bool made = CreateWindowExA(0, className, "child", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
      const char ready = made ? 'R' : 'F';
      (void)!write(g_reportFd, &ready, 1);
      if (abandon) _exit(0);
      MSG msg;
      while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
      // The child must not return from the constructor, or it would go on running the parent's
      // tests.
      _exit(0);
    }
    // While the parent held this end open, the pipe would never report its end after the child is
    // gone.
    close(fds[1]);
    m_report = fds[0];
  }
  ~WindowOwner() {
    // Once reaped, the process number may belong to another process, so it must not be signalled.
    if (m_pid > 0 && !m_reaped) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
    if (m_report >= 0) close(m_report);
  }
  WindowOwner(const WindowOwner&) = delete;
  WindowOwner& operator=(const WindowOwner&) = delete;

  bool Ready() {
    char ready = 0;
    return ReadWithin(m_report, &ready, 1, 10) && ready == 'R';
  }
  bool Next(Seen& seen) { return ReadWithin(m_report, &seen, sizeof seen, 10); }
  // The exit status, once the child has ended (within ten seconds).
  int Ended() {
    int status = 0;
    m_reaped = Eventually([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; });
    // -1 stands for a child that is still running or was ended by a signal.
    return m_reaped && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t m_pid = -1;
  int m_report = -1;
  bool m_reaped = false;
};

TEST(WindowsAcrossProcesses, AnotherProgramsWindowIsFoundAndGetsWhatIsPosted) {
  ScopedWindowRegistry registry;
  WindowOwner owner("Corvan Test", false);
  ASSERT_TRUE(owner.Ready());

  // The other spelling shows that class names match without regard to case.
  const HWND hWnd = FindWindowA("CORVAN TEST", nullptr);
  ASSERT_NE(hWnd, nullptr);
  EXPECT_EQ(FindWindowA("Corvan Test", "child"), hWnd);
  EXPECT_EQ(FindWindowA("Corvan Test", "other"), nullptr);
  EXPECT_TRUE(IsWindow(hWnd));
  // More messages than the kernel holds for a receiver at once.
  std::vector<Seen> expected;
  // Each message carries its own numbers, for example 3 and -3, so a lost, swapped or
  // sign-stripped one shows up.
  for (WPARAM i = 0; i < 100; ++i) {
    EXPECT_TRUE(PostMessageA(hWnd, WM_USER + 7, i, -static_cast<LPARAM>(i))) << i;
    expected.push_back({WM_USER + 7, i, -static_cast<LPARAM>(i)});
  }
  EXPECT_TRUE(PostMessageA(hWnd, 0xBEC5, 1, 0));
  EXPECT_TRUE(PostMessageA(hWnd, WM_CLOSE, 0, 0));
  // WM_DESTROY is not posted: the default procedure destroys the window on WM_CLOSE. That makes
  // 103 records in all.
  expected.insert(expected.end(), {{0xBEC5, 1, 0}, {WM_CLOSE, 0, 0}, {WM_DESTROY, 0, 0}});

  for (const Seen& e : expected) {
    Seen seen{};
    ASSERT_TRUE(owner.Next(seen)) << "message 0x" << std::hex << e.message << " never arrived";
    EXPECT_EQ(seen.message, e.message);
    EXPECT_EQ(seen.wParam, e.wParam);
    EXPECT_EQ(seen.lParam, e.lParam);
    // After one mismatch the later records would probably be out of step too, so the first is
    // enough.
    if (::testing::Test::HasFailure()) break;
  }
  EXPECT_EQ(owner.Ended(), 0);
  EXPECT_EQ(FindWindowA("Corvan Test", nullptr), nullptr);
  EXPECT_FALSE(IsWindow(hWnd));
  EXPECT_FALSE(PostMessageA(hWnd, WM_CLOSE, 0, 0));
  EXPECT_TRUE(registry.Entries().empty()) << "the owner took its window and endpoint away";
}

TEST(WindowsAcrossProcesses, TheWindowOfAProgramThatDiedIsForgotten) {
  ScopedWindowRegistry registry;
  WindowOwner owner("Crashed", true);
  ASSERT_TRUE(owner.Ready());
  ASSERT_EQ(owner.Ended(), 0);
  ASSERT_EQ(registry.Entries().size(), 2u) << "what the dead program left behind";

  // The search itself clears away the dead program's two entries, as the next check shows.
  EXPECT_EQ(FindWindowA("Crashed", nullptr), nullptr);
  EXPECT_TRUE(registry.Entries().empty());
}

TEST(WindowsAcrossProcesses, OnlyWellFormedDatagramsBecomeMessages) {
  ScopedWindowRegistry registry;
  WNDCLASSA wc{};
  wc.lpszClassName = "Listener";
  RegisterClassA(&wc);
  HWND hWnd = CreateWindowExA(0, "Listener", "", 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  std::string endpoint;
  for (const std::string& name : registry.Entries())
    if (name[0] == 'e') endpoint = registry.Path() + "/" + name;
  ASSERT_FALSE(endpoint.empty());

  // "KDWM", the message (32 bits), the window, wParam and lParam (64 bits each).
  const std::string window = Le64(reinterpret_cast<std::uintptr_t>(hWnd));
  // A well-formed datagram has 4 + 4 + 8 + 8 + 8 = 32 bytes; the eight 0xFF bytes read back as
  // lParam -1. The 32 x's therefore have the right length but the wrong tag, and the trailing "!"
  // makes 33.
  const std::string good = "KDWM" + Le32(0xBEC5) + window + Le64(1) + std::string(8, '\xFF');
  const std::string otherWindow = "KDWM" + Le32(0xBEC5) + Le64(0x1234) + Le64(1) + Le64(0);
  const std::string junk[] = {"short", std::string(32, 'x'), "KDWM" + Le32(0xBEC5) + window + Le64(1) + Le64(0) + "!",
                              otherWindow, std::string(4096, 'K'), good};
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, endpoint.c_str(), sizeof address.sun_path - 1);
  const int sock = socket(AF_UNIX, SOCK_DGRAM, 0);
  for (const std::string& datagram : junk)
    sendto(sock, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  close(sock);

  MSG msg;
  // The good datagram was sent last, so any junk that was accepted would come out here before it.
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, hWnd);
  EXPECT_EQ(msg.message, 0xBEC5u);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_EQ(msg.lParam, -1);
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "everything else was dropped";
  DestroyWindow(hWnd);
}

}  // namespace
