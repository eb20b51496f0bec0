/*
 * The build folder comes from the environment or else from the running program's place; the source
 * folder is fixed at compile time.
 */
#include "test_support/project_dirs.h"

#include <cstdlib>

std::filesystem::path BuildDir() {
  if (const char* build = std::getenv("KD_BUILD_DIR"); build && *build) return build;
  std::error_code ec;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
  // /b/bin/test gives /b.
  return ec ? std::filesystem::path() : program.parent_path().parent_path();
}

std::string BuildPath(const std::string& relative) { return (BuildDir() / relative).string(); }

std::filesystem::path SourceDir() { return KD_SOURCE_DIR; }
