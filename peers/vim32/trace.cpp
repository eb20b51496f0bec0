#include "trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace vim32 {

void TraceEnumeration(WORD wAsked, WORD wDelivered, WORD wMore, VIMSTATUS status) {
  const char* path = std::getenv("KD_VIM32_TRACE");
  if (!path || path[0] != '/') return;
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char line[128];
  const int n = std::snprintf(line, sizeof line, "VIMEnumerateMessages asked=%u delivered=%u more=%u status=%u\n",
                              unsigned{wAsked}, unsigned{wDelivered}, unsigned{wMore}, unsigned{status});
  if (n > 0 && ::write(fd, line, static_cast<std::size_t>(n)) < 0) {
    // The trace is a courtesy; a full disk does not fail the call.
  }
  ::close(fd);
}

}  // namespace vim32
