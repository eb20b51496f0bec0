// Profile (.ini) files with the semantics of the Win32 profile functions:
// section and key names compare without regard to case, a missing file or key
// reads as the default, and writing creates the file and the section while
// keeping every other line (comments included) as it was.
#pragma once
#include "os/win32/win_types.h"

// Copies the value (blanks around it and one pair of enclosing quotes
// removed), or the default without its trailing blanks, into the buffer.
// A null section lists the section names and a null key the section's keys,
// each text followed by a zero and the list by a second zero. Returns the
// number of characters copied without the terminator: nSize - 1 when a value
// was cut, nSize - 2 when a list was cut.
KD_OS_API DWORD GetPrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpDefault, LPSTR lpReturnedString,
                               DWORD nSize, LPCSTR lpFileName);

// The value read as a decimal (or "0x" hexadecimal) number with an optional
// sign, up to the first character that is not a digit; 0 when it has none.
// The default when the key is missing.
KD_OS_API UINT GetPrivateProfileIntA(LPCSTR lpAppName, LPCSTR lpKeyName, INT nDefault, LPCSTR lpFileName);

// Sets a key. A null value deletes the key, a null key the whole section.
KD_OS_API BOOL WritePrivateProfileStringA(LPCSTR lpAppName, LPCSTR lpKeyName, LPCSTR lpString, LPCSTR lpFileName);
