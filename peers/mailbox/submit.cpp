/*
 * Runs a program with the message on its standard input and turns the way it ends into a result or
 * an error text. The order matters: spawn the program, close its end here, send the bytes, close
 * our end so that it sees the end of the input, and only then wait. CDescriptor closes both ends
 * on the early returns, and closing one twice does nothing.
 */
#include "mailbox/submit.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

extern char** environ;

namespace mailbox {
namespace {

// A descriptor closed when it goes out of scope.
class CDescriptor {
 public:
  explicit CDescriptor(int fd = -1) : m_fd(fd) {}
  ~CDescriptor() { Close(); }
  CDescriptor(const CDescriptor&) = delete;
  CDescriptor& operator=(const CDescriptor&) = delete;
  int Get() const { return m_fd; }
  void Close() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
  }

 private:
  int m_fd;
};

// Writes everything; a program that stops reading early shows in its exit
// status, never as a signal to this process.
bool SendAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    // A send may take just part of the bytes, so the rest goes round again.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

std::string Describe(int status) {
  if (WIFEXITED(status)) return "ha terminado con el estado " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "ha terminado por la señal " + std::to_string(WTERMSIG(status));
  return "ha terminado de forma desconocida";
}

}  // namespace

bool SubmitMessage(const std::vector<std::string>& command, std::string_view bytes, std::string& error) {
  if (command.empty() || command.front().empty() || command.front().front() != '/') {
    error = "el programa de envío debe darse con su ruta completa";
    return false;
  }
  // The program's standard input is a socket, so that writing to a program
  // that has gone never raises SIGPIPE here.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    error = std::string("no se puede preparar la entrada del programa: ") + std::strerror(errno);
    return false;
  }
  CDescriptor ours(ends[0]);
  CDescriptor theirs(ends[1]);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy made on standard input stays open across exec, while the close-on-exec originals
  // disappear. If the program inherited our end, it would never see its input finish.
  posix_spawn_file_actions_adddup2(&actions, theirs.Get(), STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // While this process also held the program's end, sending to a program that had exited would not
  // fail and could block once the socket buffer filled.
  theirs.Close();
  if (spawned != 0) {
    // posix_spawn returns the error number itself, so errno is not used here.
    error = "no se puede ejecutar " + command.front() + ": " + std::strerror(spawned);
    return false;
  }

  const bool bWritten = SendAll(ours.Get(), bytes);
  // A program that reads to the end of its input would wait forever if this end stayed open during
  // waitpid.
  ours.Close();
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      error = std::string("no se sabe cómo ha terminado ") + command.front() + ": " + std::strerror(errno);
      return false;
    }
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0 && bWritten) return true;
  error = command.front() + " " + (bWritten ? Describe(status) : "no ha leído el mensaje entero; " + Describe(status));
  return false;
}

}  // namespace mailbox
