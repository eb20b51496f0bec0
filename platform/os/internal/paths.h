// Path spelling. The system's own paths (settings, folders it names) use the
// backslash; on POSIX hosts the OS layer accepts both separators and hands
// the host a forward-slash path.
#pragma once
#include <string>

#include "os/host_ext.h"

namespace os_paths {
// The path as the host's file functions want it.
KD_OS_API std::string ToHost(const char* path);
}  // namespace os_paths
