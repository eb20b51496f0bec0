// Locale collation: CompareStringA over ICU. Spanish rules unless the
// environment names another locale through KD_COLLATION_LOCALE; nothing here
// depends on the machine's C locale.
#pragma once
#include "os/win32/win_types.h"

#define LOCALE_SYSTEM_DEFAULT 0x0800
#define LOCALE_USER_DEFAULT 0x0400
#define NORM_IGNORECASE 0x00000001
#define NORM_IGNORENONSPACE 0x00000002
#define NORM_IGNORESYMBOLS 0x00000004
#define NORM_IGNOREKANATYPE 0x00010000
#define NORM_IGNOREWIDTH 0x00020000
#define SORT_STRINGSORT 0x00001000
#define CSTR_LESS_THAN 1
#define CSTR_EQUAL 2
#define CSTR_GREATER_THAN 3
#define LCMAP_SORTKEY 0x00000400

// Counts of -1 mean "up to the terminating zero". Returns 0 on bad arguments.
KD_OS_API int CompareStringA(LCID Locale, DWORD dwCmpFlags, LPCSTR lpString1, int cchCount1, LPCSTR lpString2,
                   int cchCount2);
// With LCMAP_SORTKEY (and the comparison flags of CompareStringA): the sort
// key of a text, bytes that compare with memcmp as CompareStringA compares
// the texts under the same flags, ending with a zero byte that is the only
// zero in it. Returns the key's length with its zero; with cchDest 0, the
// length needed; 0 on bad arguments or a buffer too small. Other mappings
// are not offered.
KD_OS_API int LCMapStringA(LCID Locale, DWORD dwMapFlags, LPCSTR lpSrcStr, int cchSrc, LPSTR lpDestStr, int cchDest);
