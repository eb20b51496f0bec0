/*
 * Works backwards over separators in the text alone: "a/bc" gives name start 2, and "a/" gives its
 * length, 2.
 */
#include "classlib/path_text.h"

#include "os/host_ext.h"

namespace kd {

bool EndsWithSeparator(const CString& path) {
  return !path.IsEmpty() && os_paths::IsSeparator(path[path.GetLength() - 1]);
}

int NameStart(const CString& path) {
  int start = path.GetLength();
  while (start > 0 && !os_paths::IsSeparator(path[start - 1])) --start;
  return start;
}

}  // namespace kd
