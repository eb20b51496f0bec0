// dump-store: shows a conduit message store ("mail.dat") as text, for support
// and debugging. The listing comes from the conduit's own program dump_store
// (its store reader), so that it always agrees with what the conduit reads;
// the program is the one installed beside syncmgr, never one found on the
// search path or in the current folder. Texts are stored in code page 1252
// and shown in UTF-8.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

#include "commands.h"
#include "os/host_ext.h"

extern char** environ;

namespace {

constexpr const char* kDumpProgram = "dump_store";

// The program's path beside syncmgr's own; empty when that is not known.
std::string DumpProgramPath() {
  const std::filesystem::path self = ProgramPath();
  if (!self.is_absolute()) return std::string();
  return (self.parent_path() / kDumpProgram).string();
}

// Runs the program with one argument, its standard output read into rOutput
// (its standard error stays the terminal's). False, with rError, when it
// could not be run or did not end by itself; else its exit status.
bool RunProgram(const std::string& program, const std::string& argument, std::string& rOutput, int& rStatus,
                std::string& rError) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) {
    rError = std::string("no se puede crear una tubería: ") + std::strerror(errno);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::string programArg = program, pathArg = argument;
  char* const argv[] = {programArg.data(), pathArg.data(), nullptr};
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (spawned != 0) {
    close(fds[0]);
    rError = "no se puede ejecutar " + program + ": " + std::strerror(spawned);
    return false;
  }

  // The whole output is read before the wait, so the program never blocks
  // on a full pipe.
  int readError = 0;
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n > 0) {
      rOutput.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      readError = errno;
      break;
    }
  }
  close(fds[0]);

  int wait = 0;
  while (waitpid(pid, &wait, 0) < 0) {
    if (errno != EINTR) {
      rError = "no se puede esperar a " + program + ": " + std::strerror(errno);
      return false;
    }
  }
  if (readError != 0) {
    rError = "no se puede leer la salida de " + program + ": " + std::strerror(readError);
    return false;
  }
  if (!WIFEXITED(wait)) {
    rError = program + " terminó de forma anormal";
    return false;
  }
  rStatus = WEXITSTATUS(wait);
  return true;
}

}  // namespace

int DumpStoreCommand(const COptions& options) {
  if (options.Words().size() != 1) return Fail("uso: syncmgr dump-store MAIL.DAT");
  const std::string program = DumpProgramPath();
  if (program.empty()) return Fail("no se encuentra la carpeta de syncmgr");
  std::string listing, error;
  int status = 0;
  if (!RunProgram(program, options.Words()[0], listing, status, error)) return Fail(error);
  std::cout << cp1252::ToUtf8(listing) << std::flush;
  return status;
}
