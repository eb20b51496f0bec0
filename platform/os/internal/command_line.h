// The C run-time's rules for taking a command line apart, for the start-up
// code, WinExec and the programs of this host that build command lines.
#pragma once
#include <string>
#include <vector>

#include "os/win32/win_types.h"

namespace os_process {
// What follows the program name, as the C run-time's start-up code finds it:
// a name that opens with a double quote runs to the next double quote (a
// doubled opening quote is an empty name), any other name to the first
// character at or below the space; then every character at or below the
// space is skipped. Never null; points into cmdLine (or at "" for null).
KD_OS_API LPCSTR SkipProgramName(LPCSTR cmdLine);

// The program name as SkipProgramName delimits it, without its quotes.
KD_OS_API std::string ProgramName(LPCSTR cmdLine);

// The arguments after the program name, split by the C run-time's rules:
// blanks separate, double quotes group, 2n backslashes before a quote give n
// backslashes and a quote that groups, 2n+1 give n and a literal quote, and
// two quotes inside a group give one literal quote.
KD_OS_API std::vector<std::string> SplitArguments(LPCSTR arguments);

// One argument quoted so that SplitArguments gives it back unchanged.
KD_OS_API std::string QuoteArgument(const std::string& argument);
}  // namespace os_process
