// Programs run as a person runs them: through a shell, with their output
// and exit status (the whole-system tests and the tests of the command-line
// tools).
#pragma once
#include <string>

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error together
};

// A word for the shell, quoted whatever it holds.
std::string Quote(const std::string& arg);

// Runs the command line with /bin/sh; status -1 when it did not end by
// itself (or could not start).
Outcome Shell(const std::string& command);

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
