// The rules' calendar arithmetic: day numbers, weekdays, month lengths and
// moving a time by whole days in the handheld's calendar.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>

#include "dates/td_date.h"
#include "dates_support.h"

namespace {

using namespace ledra_test;
namespace chr = std::chrono;

// Runs the repeat rules' calendar functions, which CCalendar opens to the tests, against fixed
// tables and the standard library's calendar. At turns a local Madrid date into a time, the
// function under test converts or moves it, and the result is compared with a plain number or with
// another time from At. Day numbers start at 0 on 1 January 1904, but a time built from a date
// before 1970 has its year raised to 1970. The base fixture sets the zone before a test body calls
// At, so inputs and expected times follow the same daylight saving rules.
class Calendar : public ZoneTest {
 protected:
  CCalendar cal;
};

// The time of day must not count, so each date is passed at 23:59. For 1 January 1908 the sum is 4
// * 365 days plus the leap day of 1904, which gives 1461.
TEST_F(Calendar, DayNumbersCountFrom1904) {
  struct Case {
    int year, month, day;
    long days;
  } cases[] = {
      {1904, 1, 1, 0},     {1904, 12, 31, 365},  {1905, 1, 1, 366},    {1908, 1, 1, 1461},
      {1970, 1, 1, 24107}, {2000, 2, 29, 35123}, {2000, 3, 1, 35124},  {2031, 12, 31, 46751},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cal.DateToDays(At(c.year, c.month, c.day, 23, 59)), c.days) << c.year << "-" << c.month << "-" << c.day;
  }
}

// Every day the handheld can hold, against the standard library's calendar:
// the day number, the weekday, and from 1970 on the way back from the day
// number, at the same hour and minute.
TEST_F(Calendar, EveryHandheldDateAgreesWithTheGregorianCalendar) {
  const chr::sys_days first = chr::year{1904} / 1 / 1;
  for (long n = 0; n <= kLastTdDay; ++n) {
    const chr::year_month_day date{first + chr::days{n}};
    const int y = static_cast<int>(date.year());
    const int m = static_cast<int>(static_cast<unsigned>(date.month()));
    const int d = static_cast<int>(static_cast<unsigned>(date.day()));
    // c_encoding numbers Sunday as 0 up to Saturday as 6, the same numbering the rules use, so no
    // conversion is needed.
    const long weekday = chr::weekday{chr::sys_days{date}}.c_encoding();
    ASSERT_EQ(cal.DateToDays(At(y, m, d, 13, 7)), n) << y << "-" << m << "-" << d;
    ASSERT_EQ(cal.ApptDayOfWeek(m, d, y), weekday) << y << "-" << m << "-" << d;
    ASSERT_EQ(cal.DayOfWeek(m, d, y), weekday) << y << "-" << m << "-" << d;
    // Below 1970 the year rule changes the date on the way back, so the round trip cannot match
    // and is left out.
    if (y < 1970) continue;
    // DaysToDate reads the hour and minute from the time it is given and overwrites the rest. The
    // time is set afresh for each day, and its 30 seconds must be gone from the result.
    long time = At(2010, 5, 5, 8, 45, 30);
    ASSERT_EQ(cal.DaysToDate(n, time), 0);
    ASSERT_EQ(time, At(y, m, d, 8, 45)) << n;
  }
}

TEST_F(Calendar, WeekdaysOfNamedDates) {
  struct Case {
    long month, day, year, weekday;
  } cases[] = {
      {3, 1, 2000, 3},   // Wednesday
      {2, 29, 2004, 0},  // Sunday
      {1, 1, 1904, 5},   // Friday
      {2, 29, 2000, 2},  // the one century leap day in range
      {1, 1, 2000, 6},   // January of 2000 counts the old way
      {12, 31, 2031, 3},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cal.ApptDayOfWeek(c.month, c.day, c.year), c.weekday) << c.year << "-" << c.month << "-" << c.day;
  }
}

// The value is the number of full weeks before the date's week times 7, plus the weekday. Tuesday
// 15 July 1997 is in the third week: 2 * 7 + 2 = 16.
TEST_F(Calendar, DayOfMonthMultipleJoinsWeekOfMonthAndWeekday) {
  struct Case {
    long month, day, year, expected;
  } cases[] = {
      {7, 15, 1997, 16},  // a Tuesday in the third week
      {6, 1, 1997, 0},    // Sunday, first week
      {6, 7, 1997, 6},    // Saturday, still the first week
      {6, 8, 1997, 7},    // Sunday, second week
      {5, 31, 1997, 34},  // Saturday in the fifth week: the largest value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cal.DayOfMonthMultiple(c.month, c.day, c.year), c.expected)
        << c.year << "-" << c.month << "-" << c.day;
  }
}

// A valid weekday or multiple starts at 0, so -1 cannot be mistaken for one. LONG_MAX is among the
// months because a range check that does arithmetic first could overflow.
TEST_F(Calendar, MonthsOutsideTheYearHaveNoWeekday) {
  for (long month : {0L, 13L, -1L, LONG_MAX}) {
    EXPECT_EQ(cal.DayOfWeek(month, 1, 1997), -1) << month;
    EXPECT_EQ(cal.ApptDayOfWeek(month, 1, 1997), -1) << month;
    EXPECT_EQ(cal.DayOfMonthMultiple(month, 1, 1997), -1) << month;
  }
}

// Division by 4 is enough between 1904 and 2031: the one century year in that range, 2000, is a
// leap year in the Gregorian calendar too.
TEST_F(Calendar, MonthLengthsKnowNoCenturyRule) {
  struct Case {
    long month, year, days;
  } cases[] = {
      {2, 2000, 29}, {2, 1999, 28}, {2, 1904, 29}, {2, 1996, 29}, {9, 1997, 30}, {9, 2000, 30},
      {4, 1997, 30}, {6, 1997, 30}, {11, 1997, 30}, {1, 1997, 31}, {7, 1997, 31}, {8, 1997, 31},
      {12, 1997, 31},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cal.DaysInMonth(c.month, c.year), c.days) << c.year << "-" << c.month;
  }
}

// DateAdjust changes the time in place and returns 0 even when it has to stop at a limit. It
// counts calendar days, not spans of 86400 seconds: 30 March 1997 has 23 hours, so adding seconds
// would turn 10:00 into 11:00. 10 June 1997 is day 34129; 100000 days less is negative, so it
// stops at day 0, whose year 1904 is then raised to 1970. With LONG_MAX and LONG_MIN a plain sum
// could overflow, yet the same limits must hold.
TEST_F(Calendar, DateAdjustMovesWholeDaysWithinTheHandheldsYears) {
  struct Case {
    const char* what;
    long from;
    long days;
    long expected;
  } cases[] = {
      {"into March", At(1997, 2, 27, 9, 15), 2, At(1997, 3, 1, 9, 15)},
      {"onto a leap day", At(2000, 2, 28, 9, 15), 1, At(2000, 2, 29, 9, 15)},
      {"back over a leap day", At(2000, 3, 1, 9, 15), -1, At(2000, 2, 29, 9, 15)},
      {"over the spring change", At(1997, 3, 29, 10, 0), 1, At(1997, 3, 30, 10, 0)},
      {"over the autumn change", At(1997, 10, 25, 23, 30), 2, At(1997, 10, 27, 23, 30)},
      {"seconds dropped", At(1997, 6, 10, 15, 45, 30), 0, At(1997, 6, 10, 15, 45)},
      {"into 1969: only the year is raised", At(1970, 1, 5, 14, 20), -10, At(1970, 12, 26, 14, 20)},
      {"before 1904 stops at day 0", At(1997, 6, 10, 8, 0), -100000, At(1970, 1, 1, 8, 0)},
      {"last day", At(2031, 12, 30, 10, 0), 1, At(2031, 12, 31, 10, 0)},
      {"past 2031", At(2031, 12, 30, 10, 0), 5, maxDate()},
      {"far past 2031", At(1997, 6, 10, 8, 0), LONG_MAX, maxDate()},
      {"far before 1904", At(1997, 6, 10, 8, 0), LONG_MIN, At(1970, 1, 1, 8, 0)},
  };
  for (const Case& c : cases) {
    long time = c.from;
    EXPECT_EQ(cal.DateAdjust(time, c.days), 0) << c.what;
    EXPECT_EQ(time, c.expected) << c.what << ": " << Local(time) << " instead of " << Local(c.expected);
  }
}

TEST_F(Calendar, PastTheLastDayTheSecondsAre59) {
  long time = At(2031, 12, 30, 10, 0);
  cal.DateAdjust(time, 5);
  EXPECT_EQ(Local(time).substr(0, 10), "2031-12-31");
  // The hour is skipped because it depends on the zone's daylight saving; minutes and seconds do
  // not.
  EXPECT_EQ(Local(time).substr(14), "59:59");
}

// The packed year is an offset from 1904, so 93 is 1997 and 65 is 1969, which the year rule
// raises. A month outside 1 to 12 is read as December, while a day past the month's end runs on
// into the next month.
TEST_F(Calendar, PackedDatesBuildTimesWithTheirYearAndMonthRules) {
  struct Case {
    const char* what;
    unsigned year, month, day, hour, minute;
    long expected;
  } cases[] = {
      {"plain", 93, 6, 10, 15, 45, At(1997, 6, 10, 15, 45)},
      {"1969 becomes 1970", 65, 12, 26, 0, 0, At(1970, 12, 26)},
      {"1904 becomes 1970", 0, 3, 1, 8, 0, At(1970, 3, 1, 8, 0)},
      {"month 0 is December", 93, 0, 5, 0, 0, At(1997, 12, 5)},
      {"month 13 is December", 93, 13, 5, 0, 0, At(1997, 12, 5)},
      {"29 February of a common year", 93, 2, 29, 0, 0, At(1997, 3, 1)},
      {"31 April", 93, 4, 31, 0, 0, At(1997, 5, 1)},
      {"last handheld day", 127, 12, 31, 23, 59, At(2031, 12, 31, 23, 59)},
  };
  for (const Case& c : cases) {
    TdDateType date{};
    date.year = static_cast<std::uint16_t>(c.year);
    date.month = static_cast<std::uint16_t>(c.month);
    date.day = static_cast<std::uint16_t>(c.day);
    const TdTimeType timeOfDay{static_cast<std::uint8_t>(c.hour), static_cast<std::uint8_t>(c.minute)};
    // Starts at a value that no case expects, so a conversion that wrote nothing would show.
    long time = -1;
    EXPECT_EQ(cal.ConvertFromTdDate(date, timeOfDay, time), 0) << c.what;
    EXPECT_EQ(time, c.expected) << c.what << ": " << Local(time);
  }
}

TEST_F(Calendar, TimesSplitIntoLocalDateAndMinute) {
  TdDateType date{};
  TdTimeType timeOfDay{};
  EXPECT_EQ(cal.ConvertToTdDate(date, timeOfDay, At(1997, 6, 10, 15, 45, 30)), 0);
  EXPECT_EQ(date.year, 93);
  EXPECT_EQ(date.month, 6);
  EXPECT_EQ(date.day, 10);
  EXPECT_EQ(timeOfDay.hours, 15);
  EXPECT_EQ(timeOfDay.minutes, 45);
  // 2038 lies beyond the packed year: it is taken modulo 128.
  cal.ConvertToTdDate(date, timeOfDay, At(2038, 1, 1, 12, 0));
  // 2038 is 134 years after 1904, and 134 modulo 128 leaves 6.
  EXPECT_EQ(date.year, (2038 - 1904) % 128);
  // Local time, not UTC: 23:30 UTC on 9 June is already 10 June in Madrid.
  cal.ConvertToTdDate(date, timeOfDay, 865899000);  // 1997-06-09 23:30 UTC
  EXPECT_EQ(date.day, 10);
  EXPECT_EQ(timeOfDay.hours, 1);
}

// Midnight has to be built from the local date, not reached by subtracting the clock time. On 30
// March 1997 just nine hours pass between midnight and 10:00, so taking off ten would land on the
// day before.
TEST_F(Calendar, StripHoursMinsGivesMidnightOfTheLocalDate) {
  struct Case {
    long time, midnight;
  } cases[] = {
      {At(1997, 6, 10, 15, 45, 30), At(1997, 6, 10)},
      {At(1997, 3, 30, 10, 0), At(1997, 3, 30)},         // the day the clocks go forward
      {At(1997, 10, 26, 23, 59), At(1997, 10, 26)},      // the day they go back
      {At(1969, 12, 26, 12, 0), At(1970, 12, 26)},       // the year rule applies
      {At(2031, 12, 31, 23, 59, 59), At(2031, 12, 31)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cal.StripHoursMins(c.time), c.midnight) << Local(c.time);
  }
}

}  // namespace
