// Whole-system tests run the build's programs as a person would: through a
// shell, with their output and exit status.
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "test_support/project_dirs.h"

struct Outcome {
  int status = -1;
  std::string output;  // standard output and error together
};

// A word for the shell, quoted whatever it holds.
inline std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline Outcome Shell(const std::string& command) {
  Outcome outcome;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return outcome;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) outcome.output.append(buffer, n);
  const int status = pclose(pipe);
  outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// A file of the build ("bin/syncmgr", "lib/libMevo20.so").
inline std::string BuildPath(const std::string& relative) { return (BuildDir() / relative).string(); }

inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
