#include "os/win32/process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "os/internal/command_line.h"
#include "os/win32/files.h"
#include "os/internal/last_error.h"
#include "os/internal/paths.h"

extern char** environ;

namespace {

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
bool IsSeparatorBlank(char c) { return c == ' ' || c == '\t'; }

constexpr UINT kStarted = 33;  // any value above 31 tells the caller the program runs

UINT ErrorForExec(int err) {
  switch (err) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case ENOEXEC: return ERROR_BAD_FORMAT;
    case ENOMEM:
    case EAGAIN: return 0;
    default: return static_cast<UINT>(os_files::ErrorFromErrno(err));
  }
}

bool IsRunnableFile(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// The folder of the running program's own file; empty when unknown.
std::string OwnFolder() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  const std::string path(self, static_cast<std::size_t>(n));
  return path.substr(0, path.find_last_of('/'));
}

// The file to run for a program name, or an error number. A name with a
// separator is a path; a bare name is looked for in the running program's
// own folder, then on the search path, never in the current folder: a
// program planted there must not win.
struct Resolved {
  std::string path;
  UINT error = 0;
};

Resolved ResolveProgram(const std::string& name) {
  if (name.empty()) return {{}, ERROR_FILE_NOT_FOUND};
  if (name.find_first_of("/\\") != std::string::npos) {
    std::string path = os_paths::ToHost(name.c_str());
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) {
      const int err = errno;
      const std::size_t slash = path.find_last_of('/');
      const std::string folder = slash == 0 ? "/" : path.substr(0, slash);
      if (err == ENOENT && stat(folder.c_str(), &st) != 0) return {{}, ERROR_PATH_NOT_FOUND};
      return {{}, ErrorForExec(err)};
    }
    if (!S_ISREG(st.st_mode) || access(path.c_str(), X_OK) != 0) return {{}, ERROR_ACCESS_DENIED};
    return {path, 0};
  }
  const std::string ownFolder = OwnFolder();
  if (!ownFolder.empty() && IsRunnableFile(ownFolder + "/" + name)) return {ownFolder + "/" + name, 0};
  const char* env = std::getenv("PATH");
  const std::string searchPath = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= searchPath.size()) {
    std::size_t end = searchPath.find(':', start);
    if (end == std::string::npos) end = searchPath.size();
    const std::string dir = searchPath.substr(start, end - start);
    // Empty and relative entries would name folders below the current one.
    if (!dir.empty() && dir[0] == '/' && IsRunnableFile(dir + "/" + name)) return {dir + "/" + name, 0};
    start = end + 1;
  }
  return {{}, ERROR_FILE_NOT_FOUND};
}

bool ReadAll(int fd, void* buffer, std::size_t size) {
  auto* out = static_cast<char*>(buffer);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = read(fd, out + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Runs the program detached: an intermediate child starts it and ends at
// once, so the caller never waits for it and no zombie is left behind. A
// close-on-exec pipe carries the errno of a failed exec back; end of file
// on it means the program is running.
UINT StartDetached(const std::string& path, std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0) return 0;
  const pid_t child = fork();
  if (child < 0) {
    close(report[0]);
    close(report[1]);
    return 0;
  }
  if (child == 0) {
    close(report[0]);
    const pid_t grandchild = fork();
    if (grandchild == 0) {
      execve(path.c_str(), argv.data(), environ);
      const int err = errno;
      (void)!write(report[1], &err, sizeof err);
      _exit(127);
    }
    if (grandchild < 0) {
      const int err = errno;
      (void)!write(report[1], &err, sizeof err);
    }
    _exit(0);
  }
  close(report[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  int err = 0;
  const bool failed = ReadAll(report[0], &err, sizeof err);
  close(report[0]);
  return failed ? ErrorForExec(err) : kStarted;
}

std::string QuoteProgramName(const std::string& name) {
  // The program name knows no escapes: it is either bare or runs from one
  // quote to the next.
  bool needsQuotes = name.empty();
  for (char c : name) needsQuotes = needsQuotes || IsBlank(c);
  if (!needsQuotes) return name;
  std::string quoted(1, '"');
  quoted += name;
  quoted += '"';
  return quoted;
}

std::string BuildCommandLine() {
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string line;
  std::size_t start = 0;
  bool first = true;
  while (start < raw.size()) {
    std::size_t end = raw.find('\0', start);
    if (end == std::string::npos) end = raw.size();
    const std::string arg = raw.substr(start, end - start);
    if (!first) line += ' ';
    line += first ? QuoteProgramName(arg) : os_process::QuoteArgument(arg);
    first = false;
    start = end + 1;
  }
  return line;
}

}  // namespace

namespace os_process {

LPCSTR SkipProgramName(LPCSTR cmdLine) {
  const char* p = cmdLine ? cmdLine : "";
  if (*p == '"') {
    ++p;
    while (*p && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (*p && !IsBlank(*p)) ++p;
  }
  while (*p && IsBlank(*p)) ++p;
  return p;
}

std::string ProgramName(LPCSTR cmdLine) {
  const char* p = cmdLine ? cmdLine : "";
  if (*p == '"') {
    const char* end = p + 1;
    while (*end && *end != '"') ++end;
    return std::string(p + 1, end);
  }
  const char* end = p;
  while (*end && !IsBlank(*end)) ++end;
  return std::string(p, end);
}

std::vector<std::string> SplitArguments(LPCSTR arguments) {
  std::vector<std::string> out;
  const char* p = arguments ? arguments : "";
  for (;;) {
    while (IsSeparatorBlank(*p)) ++p;
    if (!*p) break;
    std::string arg;
    bool quoted = false;
    while (*p && (quoted || !IsSeparatorBlank(*p))) {
      std::size_t slashes = 0;
      while (p[slashes] == '\\') ++slashes;
      if (p[slashes] != '"') {
        arg.append(slashes, '\\');
        p += slashes;
        if (slashes == 0) arg += *p++;
        continue;
      }
      arg.append(slashes / 2, '\\');
      p += slashes;
      if (slashes % 2 == 1) {
        arg += '"';
        ++p;
      } else if (quoted && p[1] == '"') {
        arg += '"';
        p += 2;
      } else {
        quoted = !quoted;
        ++p;
      }
    }
    out.push_back(std::move(arg));
  }
  return out;
}

std::string QuoteArgument(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) return argument;
  std::string out = "\"";
  std::size_t slashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++slashes;
      continue;
    }
    out.append(c == '"' ? slashes * 2 + 1 : slashes, '\\');
    slashes = 0;
    out += c;
  }
  out.append(slashes * 2, '\\');
  out += '"';
  return out;
}

}  // namespace os_process

UINT WinExec(LPCSTR lpCmdLine, UINT) {
  const Resolved program = ResolveProgram(os_process::ProgramName(lpCmdLine));
  if (program.error != 0) {
    SetLastError(program.error);
    return program.error;
  }
  std::vector<std::string> args = os_process::SplitArguments(os_process::SkipProgramName(lpCmdLine));
  args.insert(args.begin(), os_process::ProgramName(lpCmdLine));
  const UINT result = StartDetached(program.path, args);
  if (result <= 31) SetLastError(result);
  return result;
}

LPSTR GetCommandLineA() {
  static std::string line = BuildCommandLine();
  return line.data();
}
