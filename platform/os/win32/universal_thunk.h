// The Universal Thunk as programs see it: the types of the two kernel
// services ("UTRegister", "UTUnRegister" in "Kernel32.Dll"), of the thunk
// entry that UTRegister hands back, and of the two entries a 16-bit library
// offers to be reached through it. Both sides look each other up by name at
// run time, so nothing here is linked against.
//
// A call through the thunk entry passes an argument block, a 32-bit number
// for the 16-bit side, and a null-terminated list of the addresses of the
// block's words that hold flat addresses. The kernel turns each listed word
// (and the block's own address) into an address the 16-bit side can use,
// then calls the 16-bit dispatch entry with the block and the number.
#pragma once
#include "os/win32/win_types.h"

// The 32-bit thunk entry: block, number, translation list → the 16-bit
// side's result.
using UT32PROC = DWORD(WINAPI*)(LPVOID lpBuff, DWORD dwUserDefined, LPVOID* lpTranslationList);
// A 32-bit callback the 16-bit side may call back through (block, number).
using UT32CBPROC = DWORD(WINAPI*)(LPVOID lpBuff, DWORD dwUserDefined);
// What the 16-bit side gets to call that callback: block, number and the
// list of words to turn back into flat addresses.
using UT16CBPROC = DWORD(WINAPI*)(LPVOID lpBuff, DWORD dwUserDefined, LPVOID* lpTranslationList);

// Kernel services. UTRegister: the registering module, the 16-bit library's
// name, the names of its init entry (may be null) and of its dispatch
// entry, where to put the thunk entry, an optional callback (a UT32CBPROC
// passed as FARPROC) and a buffer for the init entry → TRUE when the thunk
// is ready. UTUnRegister ends the registration of that module.
using UTREGISTER = BOOL WINAPI(HANDLE hModule, LPCSTR lpsz16BitDLL, LPCSTR lpszInitName, LPCSTR lpszProcName,
                                   UT32PROC* ppfn32Thunk, FARPROC pfnUT32Callback, LPVOID lpBuff);
using UTUNREGISTER = void WINAPI(HANDLE hModule);
using LPUTREGISTER = UTREGISTER*;
using LPUTUNREGISTER = UTUNREGISTER*;

// The 16-bit side. The init entry gets the callback (null when the
// registering module gave none) and the buffer; nonzero means ready. The
// dispatch entry gets the block and the number of every call.
using UTINITPROC = DWORD WINAPI(UT16CBPROC lpfnUT16Callback, LPVOID lpBuff);
using UTDISPATCHPROC = DWORD WINAPI(LPVOID lpBuff, DWORD dwUserDefined);
using LPUTINITPROC = UTINITPROC*;
using LPUTDISPATCHPROC = UTDISPATCHPROC*;
