// Environment variables changed for one test: each variable set or unset
// through the guard gets its old value back, or is unset again, when the
// guard ends (or when Restore is called).
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

class EnvGuard {
 public:
  EnvGuard() = default;
  EnvGuard(const std::string& name, const std::string& value) { Set(name, value); }
  ~EnvGuard() { Restore(); }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

  void Set(const std::string& name, const std::string& value);
  void Unset(const std::string& name);
  // Puts back what every variable held before its first change here.
  void Restore();

 private:
  void Remember(const std::string& name);

  // Each name once, with the value it had (none: it was not set).
  std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};
