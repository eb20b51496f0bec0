// Path spelling. The system's own paths (settings, folders it names) use the
// backslash; on POSIX hosts the OS layer accepts both separators and hands
// the host a forward-slash path.
#pragma once
#include <string>

namespace os_paths {
constexpr char kHostSeparator =
#if defined(_WIN32)
    '\\';
#else
    '/';
#endif
// The path as the host's file functions want it.
std::string ToHost(const char* path);
bool IsSeparator(char c);
}  // namespace os_paths
