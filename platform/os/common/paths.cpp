/*
 * Treats both slashes as separators and rewrites them to the host's; null becomes empty.
 */
#include "os/internal/paths.h"

namespace os_paths {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string ToHost(const char* path) {
  std::string out = path ? path : "";
  for (char& c : out)
    if (IsSeparator(c)) c = kHostSeparator;
  return out;
}

}  // namespace os_paths
