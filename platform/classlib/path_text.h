// Paths taken apart as text, either separator counting (the host's and the
// documented backslash): the one place that knows where a path's folder part
// ends.
#pragma once
#include "classlib/api.h"
#include "classlib/cstring.h"

namespace kd {

KD_CLASSLIB_API bool EndsWithSeparator(const CString& path);
// The position just after the last separator: where the last name begins
// (0 when there is no separator).
KD_CLASSLIB_API int NameStart(const CString& path);

}  // namespace kd
