// The Win32 API as this system uses it: names, types and signatures as
// Windows declares them, and nothing else. Deliverable code includes this
// header for every OS service (and os/host_ext.h for the few host extensions);
// a Windows build replaces it with <windows.h>, <mbstring.h>, <mapi.h>, <mapix.h>, <vim.h>
// and the Universal Thunk's declarations.
#pragma once
#include "os/win_types.h"
#include "os/text.h"
#include "os/collate.h"
#include "os/profile.h"
#include "os/files.h"
#include "os/modules.h"
#include "os/messages.h"
#include "os/msgbox.h"
#include "os/controls.h"
#include "os/commdlg.h"
#include "os/dirs.h"
#include "os/process.h"
#include "os/clock.h"
#include "os/mapi.h"
#include "os/mapix.h"
#include "os/universal_thunk.h"
#include "os/vim.h"
