/*
 * A command runs to its end before its output and exit status come back together.
 */
#include "test_support/shell.h"

#include <sys/wait.h>

#include <cstdio>

std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  // An inner quote closes the string, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

Outcome Shell(const std::string& command) {
  Outcome outcome;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return outcome;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, n);
  const int status = pclose(pipe);
  // A shell ended by a signal gives -1, as a failed popen does.
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}
