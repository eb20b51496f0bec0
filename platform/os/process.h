// Starting programs: WinExec.
#pragma once
#include "os/win_types.h"
