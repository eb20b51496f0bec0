// The 16-bit mail thunk of the "mapi" system. The conduit cannot call a
// 16-bit Simple MAPI itself: it registers a Universal Thunk to the 16-bit
// library "MAPITH16.DLL", which performs the Simple MAPI calls on its side,
// and every mail-system operation becomes one numbered request through the
// thunk entry. The registration is process-wide: OpenConduit makes it before
// the first "mapi" run, every later run reuses it, and the library's last
// detach ends it.
#pragma once
#include <cstdint>

#include "os/win32.h"

constexpr const char* KERNEL32_LIBRARY = "Kernel32.Dll";
constexpr const char* MAPITH16_LIBRARY = "MAPITH16.DLL";
constexpr const char* MAPITH16_INIT = "UTInit";
constexpr const char* MAPITH16_DISPATCH = "UTProc";

// The requests "MAPITH16.DLL" serves.
enum eThunkRequest : DWORD {
  THUNK_LOGON = 0,
  THUNK_LOGOFF = 1,
  THUNK_SEND = 2,
  THUNK_FIND_NEXT = 3,  // 16 (MAPI_E_NO_MESSAGES): the end of the inbox
  THUNK_DELETE = 4,
  THUNK_READ = 5,
  THUNK_RESOLVE = 6,
  THUNK_FREE = 7,
  THUNK_INIT = 8,
  THUNK_TERM = 9,
  THUNK_CONTROL = 10,
};

// What request 7 frees.
enum : DWORD { THUNK_FREE_MESSAGE = 0, THUNK_FREE_RECIPIENT = 1 };

// A word of a request's argument block: 32 bits on a 32-bit host, as wide
// as an address here, so that a word that holds a flat address holds it
// whole.
using ThunkWord = std::uintptr_t;

// The thunk entry; null while no registration stands.
extern UT32PROC g_pfnMapiThunk;

// Loads "Kernel32.Dll" (once) and registers the thunk of this library with
// "MAPITH16.DLL": nonzero on success. On failure *pnWhy, when given, is the
// number of the text that says why.
BOOL RegisterMapiThunk(HMODULE hThisModule, UINT* pnWhy = nullptr);
// Ends the registration, when one stands, and releases "Kernel32.Dll".
void UnregisterMapiThunk(HMODULE hThisModule);
