// How module names become files on this host (see os/win32/modules.h), for the OS
// layer and for the tests and peers that place modules where they are found.
#pragma once
#include <string>

#include "os/win32/win_types.h"

namespace os_modules {
// The environment variable that lists further module folders.
constexpr const char* kSearchPathVariable = "KD_MODULE_PATH";
// The file name a module name stands for on this host.
KD_OS_API std::string HostFileName(const char* lpModuleName);
// The exported name an entry name stands for on this host: a name decorated
// the way 32-bit Windows decorates __stdcall functions ("FreeProws@4") stands
// for the plain name.
KD_OS_API std::string HostEntryName(const char* lpProcName);
}  // namespace os_modules
