// The uninstall launcher: asks the desktop organizer and the sync manager to
// close, telling the user about each, then starts the uninstall command.
#pragma once
#include "os/win32.h"

// The sync manager's own request to quit (wParam 1); it is not WM_CLOSE.
#define WM_MANAGER_QUIT 0xBEC5

// Runs the launcher for the command that followed its name on the command
// line. Waits for nothing and reports nothing: the result is always 0.
int UnlaunchMain(LPCSTR lpszCommand);
