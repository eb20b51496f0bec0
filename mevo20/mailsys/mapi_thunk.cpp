/*
 * Sets up and ends the process's one thunk to the 16-bit library. RegisterMapiThunk looks up the
 * kernel's thunk functions at run time and has UTRegister fill g_pfnMapiThunk, the entry that
 * requests go through. UnregisterMapiThunk ends that and clears the pointers, so a later
 * registration starts afresh.
 */
#include "mailsys/mapi_thunk.h"

#include "classlib/entry_point.h"
#include "os/win32.h"
#include "resources/conduit_strings.h"

UT32PROC g_pfnMapiThunk = nullptr;

namespace {

// What the registration took from the kernel, kept until the last detach.
HMODULE g_hKernel32 = nullptr;
LPUTREGISTER g_pfnUTRegister = nullptr;
LPUTUNREGISTER g_pfnUTUnRegister = nullptr;

// Handles at or below 32 are error numbers on the hosts this was made for.
bool IsValidModule(HMODULE hModule) { return reinterpret_cast<std::uintptr_t>(hModule) > 32; }

}  // namespace

BOOL RegisterMapiThunk(HMODULE hThisModule, UINT* pnWhy) {
  if (!g_hKernel32) g_hKernel32 = LoadLibraryA(KERNEL32_LIBRARY);
  if (IsValidModule(g_hKernel32)) {
    g_pfnUTRegister = kd::EntryAs<LPUTREGISTER>(GetProcAddress(g_hKernel32, "UTRegister"));
    g_pfnUTUnRegister = kd::EntryAs<LPUTUNREGISTER>(GetProcAddress(g_hKernel32, "UTUnRegister"));
  }

  BOOL registered = FALSE;
  // Names the failure one step ahead: no kernel, then no service, then a refusal once UTRegister
  // has been called.
  UINT why = IsValidModule(g_hKernel32) ? IDS_THUNK_SERVICE_MISSING : IDS_THUNK_KERNEL_MISSING;
  if (g_pfnUTRegister) {
    registered = g_pfnUTRegister(hThisModule, MAPITH16_LIBRARY, MAPITH16_INIT, MAPITH16_DISPATCH, &g_pfnMapiThunk,
                                 nullptr, nullptr);
    why = IDS_THUNK_REFUSED;
  }
  if (!registered && pnWhy) *pnWhy = why;
  return registered;
}

void UnregisterMapiThunk(HMODULE hThisModule) {
  if (g_pfnMapiThunk) {
    // Has to run before FreeLibrary, since the function belongs to that library.
    if (g_pfnUTUnRegister) g_pfnUTUnRegister(hThisModule);
    g_pfnMapiThunk = nullptr;
  }
  if (IsValidModule(g_hKernel32)) FreeLibrary(g_hKernel32);
  g_hKernel32 = nullptr;
  g_pfnUTRegister = nullptr;
  g_pfnUTUnRegister = nullptr;
}
