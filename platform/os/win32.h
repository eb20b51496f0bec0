// The Win32 services this system uses, under their Win32 names and
// signatures. Deliverable code includes only this header for OS services; a
// Windows build replaces it with <windows.h>.
#pragma once
#include "os/win_types.h"
#include "os/cp1252.h"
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
