// The sync manager's log library, as the conduit reaches it. The log is a
// text file: one entry a line, "<kind><TAB><text>", texts in code page 1252.
#pragma once
#include <cstdint>

#if defined(_WIN32)
#define KVLOG_API __declspec(dllexport)
#else
#define KVLOG_API __attribute__((visibility("default")))
#endif

extern "C" {

// Adds one entry. The third argument is reserved and always 0.
KVLOG_API void KvAddLogLine(const char* text, std::int32_t kind, std::int32_t reserved);

// Nonzero once an entry other than the run entries (kinds 19, 20 and 21) was
// added since the last run started (kind 19); the conduit writes its header
// line before its first problem of a run while this is 0.
KVLOG_API std::uint16_t KvLogStarted();

// Adds a detail of kind 22: why a library the conduit called (a mail
// system) failed, in its own words. The conduit never calls it.
KVLOG_API void KvAddDetailLine(const char* text);

// Host side, not used by conduits: names the log file (created when absent,
// appended to otherwise). Without a name, the file named by the KVLOG_FILE
// environment variable is used, or nothing is written.
KVLOG_API void KvSetLogFile(const char* path);

}  // extern "C"

// Kinds of log entries.
enum : std::int32_t {
  KV_TEXT = -1,
  KV_RUN_STARTED = 19,
  KV_RUN_SUCCEEDED = 20,
  KV_RUN_FAILED = 21,
  KV_DETAIL = 22,
};
