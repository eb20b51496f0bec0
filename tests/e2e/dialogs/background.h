// Programs a dialog test runs beside itself (the X server, syncmgr behind a
// dialog): started with a changed environment, in a folder, their output in
// a file and their input from /dev/null; ended by their process id when the
// test is done with them.
#pragma once
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "test_support/eventually.h"

class CBackground {
 public:
  struct Options {
    std::vector<std::string> argv;         // argv[0] is the program's path
    std::vector<std::string> environment;  // "NAME=value" sets, "-NAME" removes
    std::string output;                    // standard output and error; empty: /dev/null
    std::string folder;                    // empty: the test's
    int passFd = -1;                       // a descriptor the program gets as 3
  };

  explicit CBackground(Options options) {
    std::vector<char*> args;
    for (std::string& a : options.argv) args.push_back(a.data());
    args.push_back(nullptr);
    m_pid = fork();
    if (m_pid != 0) return;
    for (const std::string& change : options.environment) {
      if (change.empty()) continue;
      if (change[0] == '-') {
        unsetenv(change.c_str() + 1);
        continue;
      }
      const std::size_t eq = change.find('=');
      setenv(change.substr(0, eq).c_str(), change.substr(eq + 1).c_str(), 1);
    }
    const int in = open("/dev/null", O_RDONLY);
    const int out = options.output.empty() ? open("/dev/null", O_WRONLY)
                                           : open(options.output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(out, 2) < 0) _exit(126);
    if (options.passFd >= 0 && dup2(options.passFd, 3) < 0) _exit(126);
    if (!options.folder.empty() && chdir(options.folder.c_str()) != 0) _exit(126);
    execv(args[0], args.data());
    _exit(127);
  }

  ~CBackground() {
    if (m_pid <= 0 || m_status) return;
    kill(m_pid, SIGTERM);
    if (!Exit(std::chrono::seconds(2))) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  CBackground(const CBackground&) = delete;
  CBackground& operator=(const CBackground&) = delete;

  bool Started() const { return m_pid > 0; }
  bool Running() {
    if (m_status) return false;
    int status = 0;
    if (waitpid(m_pid, &status, WNOHANG) != m_pid) return true;
    m_status = status;
    return false;
  }
  // The exit code once the program ended within the limit; nothing when it
  // still runs or died by a signal.
  std::optional<int> Exit(std::chrono::milliseconds limit) {
    Eventually([&] { return !Running(); }, limit);
    if (!m_status || !WIFEXITED(*m_status)) return std::nullopt;
    return WEXITSTATUS(*m_status);
  }

 private:
  pid_t m_pid = -1;
  std::optional<int> m_status;
};

// Reads one line from the descriptor within the limit (an X server's display
// number from -displayfd).
inline std::optional<std::string> ReadLine(int fd, std::chrono::milliseconds limit) {
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char c;
    if (read(fd, &c, 1) != 1) return std::nullopt;
    if (c == '\n') return line;
    line += c;
  }
  return std::nullopt;
}
