#include "os/win32/text.h"

#include <cstring>

#include "os/host_ext.h"

LPSTR CharUpperA(LPSTR lpsz) {
  for (char* p = lpsz; p && *p; ++p) *p = cp1252::ToUpper(*p);
  return lpsz;
}

LPSTR CharLowerA(LPSTR lpsz) {
  for (char* p = lpsz; p && *p; ++p) *p = cp1252::ToLower(*p);
  return lpsz;
}

DWORD CharUpperBuffA(LPSTR lpsz, DWORD cchLength) {
  for (DWORD i = 0; lpsz && i < cchLength; ++i) lpsz[i] = cp1252::ToUpper(lpsz[i]);
  return lpsz ? cchLength : 0;
}

DWORD CharLowerBuffA(LPSTR lpsz, DWORD cchLength) {
  for (DWORD i = 0; lpsz && i < cchLength; ++i) lpsz[i] = cp1252::ToLower(lpsz[i]);
  return lpsz ? cchLength : 0;
}

BOOL IsCharAlphaA(CHAR ch) { return cp1252::IsAlpha(ch) ? TRUE : FALSE; }
BOOL IsCharUpperA(CHAR ch) { return IsCharAlphaA(ch) && cp1252::ToLower(ch) != ch; }
BOOL IsCharLowerA(CHAR ch) { return IsCharAlphaA(ch) && cp1252::ToUpper(ch) != ch; }

int lstrcmpA(LPCSTR a, LPCSTR b) {
  const int r = std::strcmp(a ? a : "", b ? b : "");
  return (r > 0) - (r < 0);
}

int lstrcmpiA(LPCSTR a, LPCSTR b) {
  const int r = cp1252::CompareNoCase(a ? a : "", b ? b : "");
  return (r > 0) - (r < 0);
}

int lstrlenA(LPCSTR s) { return s ? static_cast<int>(std::strlen(s)) : 0; }

namespace {
int AsciiLower(char c) {
  const int u = static_cast<unsigned char>(c);
  return u >= 'A' && u <= 'Z' ? u + 32 : u;
}
}  // namespace

int _stricmp(const char* a, const char* b) { return _strnicmp(a, b, static_cast<std::size_t>(-1)); }

int _strnicmp(const char* a, const char* b, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    const int ca = AsciiLower(a[i]);
    const int cb = AsciiLower(b[i]);
    if (ca != cb) return ca - cb;
    if (ca == 0) return 0;
  }
  return 0;
}

int _mbscmp(const unsigned char* a, const unsigned char* b) {
  const int r = std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
  return (r > 0) - (r < 0);
}

int _mbsicmp(const unsigned char* a, const unsigned char* b) {
  const int r = cp1252::CompareNoCase(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
  return (r > 0) - (r < 0);
}
