// The Win32 API as this system uses it: names, types and signatures as
// Windows declares them, and nothing else. Deliverable code includes this
// header for every OS service (and os/host_ext.h for the few host extensions).
// On Windows it is the system's own API; its SDK headers lack only the
// declarations of the Universal Thunk and of the VIM mail library, which
// are ours on both hosts.
#pragma once
#if defined(_WIN32)
#include <windows.h>
#include <commdlg.h>
#include <mapi.h>
#include <mapiutil.h>
#include <mapix.h>
#include <mbstring.h>
// The SDK declares the MAPI utility functions a program looks up by name,
// but no pointer types for them; these are the ones our own headers give.
using LPHRQUERYALLROWS = decltype(&HrQueryAllRows);
using LPFREEPROWS = decltype(&FreeProws);
#else
#include "os/win32/win_types.h"
#include "os/win32/text.h"
#include "os/win32/collate.h"
#include "os/win32/profile.h"
#include "os/win32/files.h"
#include "os/win32/modules.h"
#include "os/win32/messages.h"
#include "os/win32/msgbox.h"
#include "os/win32/controls.h"
#include "os/win32/commdlg.h"
#include "os/win32/dirs.h"
#include "os/win32/process.h"
#include "os/win32/clock.h"
#include "os/win32/mapi.h"
#include "os/win32/mapix.h"
#endif
#include "os/win32/universal_thunk.h"
#include "os/win32/vim.h"
