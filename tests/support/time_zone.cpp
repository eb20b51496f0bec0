/*
 * Sets TZ for a scope, calling tzset after each change.
 */
#include "test_support/time_zone.h"

#include <ctime>

TimeZoneGuard::TimeZoneGuard(const char* zone) {
  m_env.Set("TZ", zone);
  tzset();
}

TimeZoneGuard::~TimeZoneGuard() {
  // Restored by hand, because m_env's own destructor runs after this body, too late for tzset to
  // see the old value.
  m_env.Restore();
  tzset();
}
