// Code page 1252: the character set of every text this system stores. Case
// changes and case-insensitive comparisons follow its rules (A<->a, Á<->á,
// Š<->š, Ÿ<->ÿ), never the C locale.
#pragma once
#include <string>
#include <string_view>

#include "os/win_types.h"

LPSTR CharUpperA(LPSTR lpsz);
LPSTR CharLowerA(LPSTR lpsz);
DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength);
DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength);
BOOL IsCharAlphaA(CHAR ch);
BOOL IsCharUpperA(CHAR ch);
BOOL IsCharLowerA(CHAR ch);
int lstrcmpA(LPCSTR a, LPCSTR b);
int lstrcmpiA(LPCSTR a, LPCSTR b);
int lstrlenA(LPCSTR s);

// C run-time comparisons. The plain forms fold ASCII letters only (the "C"
// locale); the multibyte forms run under code page 1252 and fold its letters.
int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, std::size_t n);
int _mbscmp(const unsigned char* a, const unsigned char* b);
int _mbsicmp(const unsigned char* a, const unsigned char* b);

namespace cp1252 {
char ToUpper(char c);
char ToLower(char c);
// Case-insensitive three-way comparison of two counted texts (<0, 0, >0).
int CompareNoCase(std::string_view a, std::string_view b);
// Conversions for the terminal and for mail that arrives in UTF-8.
std::string ToUtf8(std::string_view text);
// Characters that code page 1252 cannot hold become '?'.
std::string FromUtf8(std::string_view text);
}  // namespace cp1252
