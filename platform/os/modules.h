// Dynamic modules: LoadLibraryA, GetProcAddress, FreeLibrary, GetModuleFileNameA.
#pragma once
#include "os/win_types.h"
