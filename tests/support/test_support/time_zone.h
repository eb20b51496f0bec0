// The time zone for one test: TZ is set, and the C library told, for the
// life of the object; the old zone, or none, comes back afterwards. Tests
// that count in local time name their zone (Europe/Madrid where daylight
// saving matters) and never depend on the machine's.
#pragma once
#include "test_support/env_guard.h"

class TimeZoneGuard {
 public:
  explicit TimeZoneGuard(const char* zone);
  ~TimeZoneGuard();
  TimeZoneGuard(const TimeZoneGuard&) = delete;
  TimeZoneGuard& operator=(const TimeZoneGuard&) = delete;

 private:
  EnvGuard m_env;
};
