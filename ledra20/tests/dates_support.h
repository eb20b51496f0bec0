// Shared by the calendar and repeat-rule tests: a time zone for the test,
// local times written as dates, and the calendar arithmetic that the rules
// keep protected.
#pragma once
#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "dates/repeat_day_info.h"

namespace ledra_test {

// The zone the tests count in: Europe/Madrid, where daylight saving matters.
// The old zone comes back afterwards.
class ZoneTest : public ::testing::Test {
 protected:
  explicit ZoneTest(const char* zone = "Europe/Madrid") {
    const char* old = std::getenv("TZ");
    m_hadZone = old != nullptr;
    if (old) m_oldZone = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneTest() override {
    if (m_hadZone)
      setenv("TZ", m_oldZone.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool m_hadZone = false;
  std::string m_oldZone;
};

// A local time, daylight saving as the zone has it on that date.
inline long At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  struct tm parts {};
  parts.tm_year = year - 1900;
  parts.tm_mon = month - 1;
  parts.tm_mday = day;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  parts.tm_isdst = -1;
  return static_cast<long>(std::mktime(&parts));
}

// The local breakdown of a time, as "YYYY-MM-DD hh:mm:ss", for messages and
// comparisons that name the date.
inline std::string Local(long time) {
  const std::time_t t = static_cast<std::time_t>(time);
  struct tm parts {};
  localtime_r(&t, &parts);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
  return text;
}

// The rules' calendar arithmetic, reachable from a test.
class CCalendar : public CRepeateDayInfo {
 public:
  using CRepeateDayInfo::ConvertFromTdDate;
  using CRepeateDayInfo::ConvertToTdDate;
  using CRepeateDayInfo::DateAdjust;
  using CRepeateDayInfo::DateToDays;
  using CRepeateDayInfo::DayOfWeek;
  using CRepeateDayInfo::DaysInMonth;
  using CRepeateDayInfo::DaysToDate;
};

}  // namespace ledra_test
