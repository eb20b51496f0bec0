// A time zone for one test: TZ is set (and the runtime told) for the life of
// the object, and the old zone, or none, comes back afterwards.
#pragma once
#include <cstdlib>
#include <ctime>
#include <string>

class TestZone {
 public:
  explicit TestZone(const char* zone) {
    const char* old = std::getenv("TZ");
    m_hadZone = old != nullptr;
    if (old) m_oldZone = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~TestZone() {
    if (m_hadZone)
      setenv("TZ", m_oldZone.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  TestZone(const TestZone&) = delete;
  TestZone& operator=(const TestZone&) = delete;

 private:
  bool m_hadZone = false;
  std::string m_oldZone;
};
