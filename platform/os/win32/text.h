// Character and string functions of the Win32 API and of the C run-time, in
// code page 1252: case changes and case-insensitive comparisons follow its
// rules (A<->a, Á<->á, Š<->š, Ÿ<->ÿ), never the C locale. On Windows these
// come from <windows.h>, <string.h> and <mbstring.h>.
#pragma once
#include <cstddef>

#include "os/win32/win_types.h"

KD_OS_API LPSTR CharUpperA(LPSTR lpsz);
KD_OS_API LPSTR CharLowerA(LPSTR lpsz);
KD_OS_API DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength);
KD_OS_API DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength);
KD_OS_API BOOL IsCharAlphaA(CHAR ch);
KD_OS_API BOOL IsCharUpperA(CHAR ch);
KD_OS_API BOOL IsCharLowerA(CHAR ch);
KD_OS_API int lstrcmpA(LPCSTR a, LPCSTR b);
KD_OS_API int lstrcmpiA(LPCSTR a, LPCSTR b);
KD_OS_API int lstrlenA(LPCSTR s);

// C run-time comparisons. The plain forms fold ASCII letters only (the "C"
// locale); the multibyte forms run under code page 1252 and fold its letters.
KD_OS_API int _stricmp(const char* a, const char* b);
KD_OS_API int _strnicmp(const char* a, const char* b, std::size_t n);
KD_OS_API int _mbscmp(const unsigned char* a, const unsigned char* b);
KD_OS_API int _mbsicmp(const unsigned char* a, const unsigned char* b);
