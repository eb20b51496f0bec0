/*
 * Points the window system at a folder inside a scratch folder and lists what appears there.
 */
#include "test_support/window_registry.h"

#include <filesystem>
#include <system_error>

// Relies on the declaration order m_dir, m_path, m_env: each is built from the one before.
ScopedWindowRegistry::ScopedWindowRegistry() : m_path(m_dir.Path("windows")), m_env(kVariable, m_path) {}

std::vector<std::string> ScopedWindowRegistry::Entries(const std::string& folder) const {
  std::vector<std::string> names;
  std::error_code ec;
  // A folder that does not exist yet sets ec and gives an empty list; the order of names is
  // unspecified.
  for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? m_path : folder, ec))
    names.push_back(entry.path().filename().string());
  return names;
}
