// What ledra's exit status tells the caller, and the one way it reports a
// failure: one line on standard error.
#pragma once
#include <string>

enum eLedraExit : int {
  eExitOk = 0,
  eExitUnreadable = 1,  // the table file cannot be read (not a table, or damaged)
  eExitUsage = 2,       // the command line is wrong
  eExitBadInput = 3,    // the CSV given to import holds a mistake; nothing was written
  eExitFileError = 4,   // a file could not be found, opened, created or written
  eExitPassedOver = 5,  // check: readable, but with bytes that reading passes over
};

// Prints "ledra: message" on standard error and returns status.
int Fail(int status, const std::string& message);
