// Code page 1252, the character set of every text this system stores, as the
// OS layer's own code, the class library and the peers work with it: its
// letter cases and its conversions to and from UTF-8 (for the terminal and
// for mail that arrives in UTF-8). Deliverables reach the same rules through
// the Win32 text functions (os/text.h) and CString.
#pragma once
#include <string>
#include <string_view>

#include "os/api.h"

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
