// Directory enumeration: FindFirstFileA, FindNextFileA, FindClose.
#pragma once
#include "os/win_types.h"
