// The host extensions: the little that deliverable code needs beyond the
// Win32 API (os/win32.h). Everything else of the OS layer is Win32 by name and
// signature; a back end over the real Win32 API provides these too, and
// deliverable code does not change.
#pragma once
#include "os/win_types.h"

namespace os_paths {
// The separator of the host's paths. Documented paths use the backslash;
// either separator is accepted wherever a path is read.
constexpr char kHostSeparator =
#if defined(_WIN32)
    '\\';
#else
    '/';
#endif
KD_OS_API bool IsSeparator(char c);
}  // namespace os_paths

namespace os_files {
// Gives a file created by CreateFileA owner-only permissions (read and write
// for the user alone); used for files that hold secrets.
KD_OS_API BOOL RestrictToOwner(LPCSTR lpFileName);
}  // namespace os_files

// The C run-time's pseudo-random generator, reproduced so that values drawn
// from a seed are the same on every build (stored scrambled passwords depend
// on it). Named apart from the host's rand/srand; one generator per thread.
namespace crt {
constexpr int RAND_MAX_VALUE = 0x7FFF;
KD_OS_API void srand(unsigned int seed);
KD_OS_API int rand();
}  // namespace crt
