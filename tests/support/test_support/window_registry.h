// A private window registry for one test: windows created and looked up
// while it lives are listed in a scratch folder, apart from the user's own
// session and from tests running beside this one. The registry folder is
// named to the window system by $KD_WINDOW_REGISTRY, which comes back as it
// was afterwards.
#pragma once
#include <string>
#include <vector>

#include "test_support/env_guard.h"
#include "test_support/temp_dir.h"

class ScopedWindowRegistry {
 public:
  ScopedWindowRegistry();
  ScopedWindowRegistry(const ScopedWindowRegistry&) = delete;
  ScopedWindowRegistry& operator=(const ScopedWindowRegistry&) = delete;

  // The registry folder (made by the first window created).
  const std::string& Path() const { return m_path; }
  const TestDir& Scratch() const { return m_dir; }

  // The names in a folder (the registry's own by default).
  std::vector<std::string> Entries(const std::string& folder = {}) const;

  static constexpr const char* kVariable = "KD_WINDOW_REGISTRY";

 private:
  TestDir m_dir;
  std::string m_path;
  EnvGuard m_env;
};
