// Shared by the calendar and repeat-rule tests: a time zone for the test,
// local times written as dates, and the calendar arithmetic that the rules
// keep protected.
#pragma once
#include <string>

#include <gtest/gtest.h>

#include "classlib/ctime.h"
#include "dates/repeat_day_info.h"
#include "test_support/time_zone.h"

namespace ledra_test {

// The zone the tests count in: Europe/Madrid, where daylight saving matters.
class ZoneTest : public ::testing::Test {
 protected:
  explicit ZoneTest(const char* zone = "Europe/Madrid") : m_zone(zone) {}

 private:
  TimeZoneGuard m_zone;
};

// A local time, daylight saving as the zone has it on that date.
inline long At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  return static_cast<long>(CTime(year, month, day, hour, minute, second).GetTime());
}

// The local breakdown of a time, as "YYYY-MM-DD hh:mm:ss", for messages and
// comparisons that name the date.
inline std::string Local(long time) { return CTime(time).Format("%Y-%m-%d %H:%M:%S").str(); }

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
