/*
 * Recognizes Wine by wine_get_version, a function its ntdll.dll exports and Windows' does not.
 */
#include "test_support/wine.h"

#if defined(_WIN32)
#include <windows.h>

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
  return ntdll && GetProcAddress(ntdll, "wine_get_version");
}
#else
bool RunningUnderWine() { return false; }
#endif
