// How module names become files on this host (see os/modules.h), for the OS
// layer and for the tests and peers that place modules where they are found.
#pragma once
#include <string>

#include "os/win_types.h"

namespace os_modules {
// The environment variable that lists further module folders.
constexpr const char* kSearchPathVariable = "KD_MODULE_PATH";
// The file name a module name stands for on this host.
KD_OS_API std::string HostFileName(const char* lpModuleName);
}  // namespace os_modules
