// Starting programs and the program's own start: WinExec, GetCommandLineA and
// WinMain, which a program defines and the start-up code calls with the
// command line that follows the program name (os/startup/winmain.cpp).
#pragma once
#include "os/win32/win_types.h"

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

#ifndef ERROR_BAD_FORMAT
#define ERROR_BAD_FORMAT 11L
#endif

// Starts the program named first on the command line with the arguments that
// follow, split as the C run-time splits them; no shell sees the line. The
// program is a path (either separator) or a name found in the caller's own
// folder or on the search path, never in the current folder. Returns a
// value above 31 once the program runs, otherwise 0 or an error number
// (ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED,
// ERROR_BAD_FORMAT). The show state means nothing to a program without
// windows on this host and is accepted as given.
KD_OS_API UINT WinExec(LPCSTR lpCmdLine, UINT uCmdShow);

// The command line the program was started with. A host that hands programs
// separate arguments gets them back quoted by the C run-time's rules, so that
// splitting the line again gives the same arguments.
KD_OS_API LPSTR GetCommandLineA();

// A program's entry point: lpCmdLine is what follows the program name on the
// command line, as the C run-time's start-up code finds it.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);
