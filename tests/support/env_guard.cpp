/*
 * Changes environment variables for a test and puts them back. Set and Unset first have Remember
 * save the old value, and Restore walks the saved values, then empties the list so that a second
 * call does nothing.
 */
#include "test_support/env_guard.h"

#include <algorithm>
#include <cstdlib>

#if defined(_WIN32)
namespace {
// The C run-time keeps the environment; an empty value takes the name out.
void setenv(const char* name, const char* value, int) { _putenv_s(name, value); }
void unsetenv(const char* name) { _putenv_s(name, ""); }
}  // namespace
#endif

void EnvGuard::Set(const std::string& name, const std::string& value) {
  Remember(name);
  setenv(name.c_str(), value.c_str(), 1);
}

void EnvGuard::Unset(const std::string& name) {
  Remember(name);
  unsetenv(name.c_str());
}

void EnvGuard::Restore() {
  for (const auto& [name, old] : m_saved) {
    if (old) setenv(name.c_str(), old->c_str(), 1);
    else unsetenv(name.c_str());
  }
  m_saved.clear();
}

void EnvGuard::Remember(const std::string& name) {
  const bool known = std::any_of(m_saved.begin(), m_saved.end(), [&](const auto& saved) { return saved.first == name; });
  // Saving again would replace the original value with one the test set.
  if (known) return;
  const char* old = std::getenv(name.c_str());
  m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
}
