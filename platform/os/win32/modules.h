// Dynamic modules: LoadLibraryA, FreeLibrary, GetProcAddress, GetModuleHandleA,
// GetModuleHandleExA and GetModuleFileNameA.
//
// A module name is what Windows code passes ("Mapi32.dll", "vim32.dll"). On a
// POSIX host it stands for the shared object "lib<name>.so": the ".dll"
// extension goes, and the name is compared with the files of a folder without
// regard to case. A name that already ends in ".so" is taken as the file name.
//
// A name without a folder is looked for, in this order, in
//   1. the folder of the module whose code calls LoadLibraryA (so a conduit
//      finds the libraries beside it, wherever the OS layer itself lies);
//   2. the folders listed in the environment variable KD_MODULE_PATH
//      (os_modules::kSearchPathVariable in os/internal/module_names.h)
//      (separated by ':'; empty and relative entries are ignored).
// The current directory is never searched. A name with an absolute folder is
// looked for in that folder only; a relative folder is taken below each of
// the folders above.
//
// An entry name decorated the way 32-bit Windows decorates __stdcall
// functions ("FreeProws@4": the name, '@' and the bytes of the arguments)
// stands for the undecorated name, which is how this host exports it.
//
// A module handle stands for one loaded shared object. GetProcAddress finds
// only what that object itself exports, never a symbol of another module of
// the process; a null or stale handle fails with ERROR_INVALID_HANDLE.
#pragma once
#include "os/win32/win_types.h"

#define GET_MODULE_HANDLE_EX_FLAG_PIN 0x00000001u
#define GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT 0x00000002u
#define GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS 0x00000004u

// Loads the module (or counts one more use of a loaded one). Null, with
// ERROR_MOD_NOT_FOUND, when no folder has it or it cannot be loaded.
KD_OS_API HMODULE LoadLibraryA(LPCSTR lpLibFileName);
// Ends one use that LoadLibraryA (or GetModuleHandleExA without
// GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT) counted.
KD_OS_API BOOL FreeLibrary(HMODULE hLibModule);
// Null, with ERROR_INVALID_HANDLE or ERROR_PROC_NOT_FOUND, when the module
// is not loaded or does not export the name.
KD_OS_API FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
// A null name gives the program's own module; otherwise a loaded module of
// that name (mapped as above), without counting a use.
KD_OS_API HMODULE GetModuleHandleA(LPCSTR lpModuleName);
// With GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS the name is an address inside
// the module wanted.
KD_OS_API BOOL GetModuleHandleExA(DWORD dwFlags, LPCSTR lpModuleName, HMODULE* phModule);
// The module's full path (the program's for a null handle). A path that does
// not fit is cut to nSize - 1 characters; the result is then nSize and the
// last error ERROR_INSUFFICIENT_BUFFER.
KD_OS_API DWORD GetModuleFileNameA(HMODULE hModule, LPSTR lpFilename, DWORD nSize);
