// Environment variables set for one test and restored afterwards (the time
// zone is read again after each change).
#pragma once
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>

// Set and Unset note a variable's state through Remember before they change it, and the destructor
// puts each noted variable back: the old value if there was one, removal if not.
class CScopedEnv {
 public:
  CScopedEnv() = default;
  CScopedEnv(const CScopedEnv&) = delete;
  CScopedEnv& operator=(const CScopedEnv&) = delete;
  ~CScopedEnv() {
    for (const auto& [name, old] : m_saved) {
      if (old.second) setenv(name.c_str(), old.first.c_str(), 1);
      else unsetenv(name.c_str());
    }
    tzset();
  }
  void Set(const std::string& name, const std::string& value) {
    Remember(name);
    setenv(name.c_str(), value.c_str(), 1);
    tzset();
  }
  void Unset(const std::string& name) {
    Remember(name);
    unsetenv(name.c_str());
  }

 private:
  void Remember(const std::string& name) {
    // The first note stands: after two calls of Set for one name, the value from before the first
    // comes back.
    if (m_saved.count(name)) return;
    const char* old = std::getenv(name.c_str());
    m_saved[name] = {old ? old : "", old != nullptr};
  }

  std::map<std::string, std::pair<std::string, bool>> m_saved;
};
