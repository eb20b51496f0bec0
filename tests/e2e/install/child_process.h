// A program started by a test: standard input from /dev/null (so nothing
// waits for a person), standard output to a file. A program still running
// when the test ends is killed.
#pragma once
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "test_support/eventually.h"

class ChildProcess {
 public:
  // argv[0] is the program's path; the program sees it as its own name.
  ChildProcess(std::vector<std::string> argv, const std::string& outputPath, const std::string& folder = {}) {
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    m_pid = fork();
    if (m_pid != 0) return;
    const int in = open("/dev/null", O_RDONLY);
    const int out = open(outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(126);
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(126);
    execv(args[0], args.data());
    _exit(127);
  }
  ~ChildProcess() {
    if (m_pid > 0 && !m_ended) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The exit code once the program has ended, waiting at most ten seconds;
  // nothing when it is still running or was killed by a signal.
  std::optional<int> ExitCode() {
    if (!m_ended) m_ended = Eventually([&] { return waitpid(m_pid, &m_status, WNOHANG) == m_pid; });
    if (!m_ended || !WIFEXITED(m_status)) return std::nullopt;
    return WEXITSTATUS(m_status);
  }

 private:
  pid_t m_pid = -1;
  bool m_ended = false;
  int m_status = 0;
};
