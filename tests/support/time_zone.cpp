#include "test_support/time_zone.h"

#include <ctime>
#include <stdexcept>
#include <string>

#if defined(_WIN32)
#include <windows.h>

namespace {

// The C run-time of Windows reads TZ in its own form only, and gives a zone
// with daylight saving the rules of the United States; a zone named the way
// the tests name them must be the system's own. The Wine session starts
// every test program with the Unix zone it asks for; the guard makes sure
// that is the zone the program sees.
bool SystemZoneIs(const std::string& zone) {
  TIME_ZONE_INFORMATION info{};
  if (GetTimeZoneInformation(&info) == TIME_ZONE_ID_INVALID) return false;
  if (zone == "Europe/Madrid")  // UTC+1, summer from the last Sunday of March to the last of October
    return info.Bias == -60 && info.DaylightBias == -60 && info.DaylightDate.wMonth == 3 &&
           info.StandardDate.wMonth == 10 && info.DaylightDate.wDay == 5 && info.StandardDate.wDay == 5 &&
           info.DaylightDate.wDayOfWeek == 0 && info.StandardDate.wDayOfWeek == 0;
  return false;
}

}  // namespace

TimeZoneGuard::TimeZoneGuard(const char* zone) {
  const std::string name = zone;
  if (name == "UTC") {
    m_env.Set("TZ", "UTC0");
  } else {
    m_env.Unset("TZ");
    if (!SystemZoneIs(name)) throw std::runtime_error("the system's time zone is not " + name);
  }
  _tzset();
}

TimeZoneGuard::~TimeZoneGuard() {
  m_env.Restore();
  _tzset();
}
#else
TimeZoneGuard::TimeZoneGuard(const char* zone) {
  m_env.Set("TZ", zone);
  tzset();
}

TimeZoneGuard::~TimeZoneGuard() {
  m_env.Restore();
  tzset();
}
#endif
