// The host extensions: the little that code of this system needs beyond the
// Win32 API (os/win32.h), which a back end over the real Win32 API provides as
// well, so that the code does not change. Everything else the OS layer offers
// deliverables is Win32 by name and signature.
#pragma once
#include <string>
#include <string_view>

#include "os/win32/win_types.h"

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
// What is written through hFile from now on starts on its way to the disk as
// it comes, a megabyte at a time, instead of all at the final flush: a long
// file that is flushed once complete then waits for little more than its
// tail. Only a hint; FlushFileBuffers still says when the bytes are there.
KD_OS_API void WriteBehind(HANDLE hFile);
// Writes the folder that holds lpFileName through to the disk, so that a
// file just created, renamed or deleted there keeps its new name after a
// power cut (a rename alone may come back as the old file, or none). FALSE
// with the last error when the folder cannot be synced.
KD_OS_API BOOL FlushFolderOf(LPCSTR lpFileName);
}  // namespace os_files

// The C run-time's pseudo-random generator, reproduced so that values drawn
// from a seed are the same on every build (stored scrambled passwords depend
// on it). Named apart from the host's rand/srand; one generator per thread.
namespace crt {
constexpr int RAND_MAX_VALUE = 0x7FFF;
KD_OS_API void srand(unsigned int seed);
KD_OS_API int rand();
}  // namespace crt

// Code page 1252, the character set of every text this system stores: its
// letter cases (A<->a, Á<->á, Š<->š, Ÿ<->ÿ, never the C locale's) and its
// conversions to and from UTF-8, for the terminal and for mail that arrives
// in UTF-8. Code that can use the Win32 text functions (os/win32/text.h) or
// CString does.
namespace cp1252 {
KD_OS_API char ToUpper(char c);
KD_OS_API char ToLower(char c);
KD_OS_API bool IsAlpha(char c);
// Case-insensitive three-way comparison of two counted texts (<0, 0, >0).
KD_OS_API int CompareNoCase(std::string_view a, std::string_view b);
KD_OS_API std::string ToUtf8(std::string_view text);
// Characters that code page 1252 cannot hold become '?'.
KD_OS_API std::string FromUtf8(std::string_view text);
}  // namespace cp1252
