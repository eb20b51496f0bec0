// Starting programs and reading the program's own command line: WinExec,
// GetCommandLineA, and the C run-time's rules for taking a command line apart.
#pragma once
#include <string>
#include <vector>

#include "os/win_types.h"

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
UINT WinExec(LPCSTR lpCmdLine, UINT uCmdShow);

// The command line the program was started with. A host that hands programs
// separate arguments gets them back quoted by the C run-time's rules, so that
// splitting the line again gives the same arguments.
LPSTR GetCommandLineA();

namespace os_process {
// What follows the program name, as the C run-time's start-up code finds it:
// a name that opens with a double quote runs to the next double quote (a
// doubled opening quote is an empty name), any other name to the first
// character at or below the space; then every character at or below the
// space is skipped. Never null; points into cmdLine (or at "" for null).
LPCSTR SkipProgramName(LPCSTR cmdLine);

// The program name as SkipProgramName delimits it, without its quotes.
std::string ProgramName(LPCSTR cmdLine);

// The arguments after the program name, split by the C run-time's rules:
// blanks separate, double quotes group, 2n backslashes before a quote give n
// backslashes and a quote that groups, 2n+1 give n and a literal quote, and
// two quotes inside a group give one literal quote.
std::vector<std::string> SplitArguments(LPCSTR arguments);

// One argument quoted so that SplitArguments gives it back unchanged.
std::string QuoteArgument(const std::string& argument);
}  // namespace os_process
