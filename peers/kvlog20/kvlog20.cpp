#include "kvlog20.h"

#include <cstdio>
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

}  // namespace

extern "C" {

void KvSetLogFile(const char* path) {
  State().path = path ? path : "";
  State().started = false;
}

void KvAddLogLine(const char* text, std::int32_t kind, std::int32_t) {
  if (kind == KV_RUN_STARTED) State().started = false;
  else if (kind != KV_RUN_SUCCEEDED && kind != KV_RUN_FAILED) State().started = true;

  const std::string path = LogPath();
  if (path.empty()) return;
  FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return;
  // Line breaks inside a text would split the entry; they are kept visible.
  std::string line = std::to_string(kind) + "\t";
  for (const char* p = text ? text : ""; *p; ++p) {
    if (*p == '\n') line += "\\n";
    else if (*p == '\r') line += "\\r";
    else line += *p;
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), f);
  std::fclose(f);
}

std::uint16_t KvLogStarted() { return State().started ? 1 : 0; }

}  // extern "C"
