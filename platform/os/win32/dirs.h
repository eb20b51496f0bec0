// Directory enumeration (FindFirstFileA, FindNextFileA, FindClose) and full
// folder paths (GetFullPathNameA).
//
// The pattern is a folder path (either separator) followed by a name pattern:
// '*' stands for any run of characters, '?' for one, letters match whatever
// their case, and "*" or "*.*" matches every entry ("." and ".." included).
// Entries come in the order the file system lists them. A symbolic link is
// reported as a reparse point (with the directory attribute when it leads to
// a folder), so that a walk can see it and decline to follow it.
#pragma once
#include "os/win32/win_types.h"

#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_REPARSE_POINT 0x00000400u

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;  // the host keeps no creation time here: the last write time stands in
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  CHAR cFileName[MAX_PATH];
  CHAR cAlternateFileName[14];
};

// INVALID_HANDLE_VALUE when the folder cannot be read (ERROR_PATH_NOT_FOUND,
// ERROR_ACCESS_DENIED) or nothing in it matches (ERROR_FILE_NOT_FOUND).
KD_OS_API HANDLE FindFirstFileA(LPCSTR lpFileName, WIN32_FIND_DATAA* lpFindFileData);
// FALSE with ERROR_NO_MORE_FILES after the last entry.
KD_OS_API BOOL FindNextFileA(HANDLE hFindFile, WIN32_FIND_DATAA* lpFindFileData);
KD_OS_API BOOL FindClose(HANDLE hFindFile);

// The absolute form of a path, with "." and ".." taken out by the letters
// alone (links are not followed), in the host's spelling; a trailing
// separator is kept. Returns the length written, or the size needed
// (terminator included) when the buffer is too small; 0 on failure.
// lpFilePart, when given, receives the last name in the buffer (null when the
// path ends with a separator).
KD_OS_API DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart);
