#include "kvlog20.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace {

struct LogState {
  std::string path;
  bool started = false;
};

LogState& State() {
  static LogState state;
  return state;
}

std::string LogPath() {
  if (!State().path.empty()) return State().path;
  const char* env = std::getenv("KVLOG_FILE");
  return env ? env : "";
}

void AppendEntry(std::int32_t kind, const char* text) {
  const std::string path = LogPath();
  if (path.empty()) return;
  // The log tells subjects and senders: a new one is the user's alone, and a
  // link planted where it goes is never written through.
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  // Line breaks inside a text would split the entry; they are kept visible.
  std::string line = std::to_string(kind) + "\t";
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\n') line += "\\n";
    else if (*p == '\r') line += "\\r";
    else line += *p;
  }
  line += '\n';
  // The entry goes after whatever another writer added (O_APPEND).
  for (std::size_t done = 0; done < line.size();) {
    const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace

extern "C" {

void KvSetLogFile(const char* path) {
  State().path = path ? path : "";
  State().started = false;
}

void KvAddLogLine(const char* text, std::int32_t kind, std::int32_t) {
  if (kind == KV_RUN_STARTED) State().started = false;
  else if (kind != KV_RUN_SUCCEEDED && kind != KV_RUN_FAILED) State().started = true;
  AppendEntry(kind, text);
}

// A detail leaves KvLogStarted as it is: the conduit's account of a problem
// still comes first.
void KvAddDetailLine(const char* text) { AppendEntry(KV_DETAIL, text); }

std::uint16_t KvLogStarted() { return State().started ? 1 : 0; }

}  // extern "C"
