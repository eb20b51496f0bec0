// A private window registry for one test: windows created and looked up while
// it lives are listed in a scratch folder, apart from the user's own session
// and from tests running beside this one.
#pragma once
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "classlib/tests/test_dir.h"

class ScopedWindowRegistry {
 public:
  ScopedWindowRegistry() : m_path(m_dir.Path("windows")) {
    if (const char* previous = std::getenv(kVariable)) m_previous = previous;
    setenv(kVariable, m_path.c_str(), 1);
  }
  ~ScopedWindowRegistry() {
    if (m_previous) setenv(kVariable, m_previous->c_str(), 1);
    else unsetenv(kVariable);
  }
  ScopedWindowRegistry(const ScopedWindowRegistry&) = delete;
  ScopedWindowRegistry& operator=(const ScopedWindowRegistry&) = delete;

  // The registry folder (made by the first window created).
  const std::string& Path() const { return m_path; }
  const TestDir& Scratch() const { return m_dir; }

  // The names in a folder (the registry's own by default).
  std::vector<std::string> Entries(const std::string& folder = {}) const {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? m_path : folder, ec))
      names.push_back(entry.path().filename().string());
    return names;
  }

  static constexpr const char* kVariable = "KD_WINDOW_REGISTRY";

 private:
  TestDir m_dir;
  std::string m_path;
  std::optional<std::string> m_previous;
};
