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
#endif
#include "os/universal_thunk.h"
#include "os/vim.h"
