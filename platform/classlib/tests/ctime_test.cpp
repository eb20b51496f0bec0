// CTime in a zone with daylight saving; the tests set the zone themselves.
#include <gtest/gtest.h>

#include "classlib/ctime.h"
#include "test_support/time_zone.h"

namespace {

class MadridTime : public ::testing::Test {
 private:
  TimeZoneGuard m_zone{"Europe/Madrid"};
};

TEST_F(MadridTime, BreaksDownInLocalTime) {
  const CTime winter(1700000000);  // 2023-11-14 22:13:20 UTC
  EXPECT_EQ(winter.GetYear(), 2023);
  EXPECT_EQ(winter.GetMonth(), 11);
  EXPECT_EQ(winter.GetDay(), 14);
  EXPECT_EQ(winter.GetHour(), 23);
  EXPECT_EQ(winter.GetMinute(), 13);
  EXPECT_EQ(winter.GetSecond(), 20);
  EXPECT_EQ(winter.GetDayOfWeek(), 3);  // Tuesday
  const CTime summer(1690000000);       // 2023-07-22 04:26:40 UTC
  EXPECT_EQ(summer.GetHour(), 6);
  EXPECT_EQ(summer.Format("%Y-%m-%d %H:%M:%S"), "2023-07-22 06:26:40");
  EXPECT_EQ(summer.FormatGmt("%H:%M"), "04:26");
}

TEST_F(MadridTime, BuildsFromLocalFieldsAsMktimeDoes) {
  struct Case {
    int y, mo, d, h, mi, s;
    std::int64_t want;
  } cases[] = {
      {2023, 11, 14, 23, 13, 20, 1700000000},
      {2023, 7, 22, 6, 26, 40, 1690000000},
      {2023, 13, 1, 0, 0, 0, CTime(2024, 1, 1, 0, 0, 0).GetTime()},   // month 13 is next January
      {2024, 3, 0, 12, 0, 0, CTime(2024, 2, 29, 12, 0, 0).GetTime()},  // day 0 is the day before
      {2024, 1, 1, 0, 0, -1, CTime(2023, 12, 31, 23, 59, 59).GetTime()},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CTime(c.y, c.mo, c.d, c.h, c.mi, c.s).GetTime(), c.want) << c.y << "-" << c.mo << "-" << c.d;
  // The spring-forward hour: two local clocks an hour apart are one hour apart in UTC.
  EXPECT_EQ((CTime(2024, 3, 31, 4, 0, 0) - CTime(2024, 3, 31, 1, 0, 0)).GetTotalSeconds(), 2 * 3600);
}

TEST(CTimeSpan, SplitsIntoDaysHoursMinutesSeconds) {
  const CTimeSpan span(2, 3, 4, 5);
  EXPECT_EQ(span.GetTotalSeconds(), ((2 * 24 + 3) * 60 + 4) * 60 + 5);
  EXPECT_EQ(span.GetDays(), 2);
  EXPECT_EQ(span.GetHours(), 3);
  EXPECT_EQ(span.GetMinutes(), 4);
  EXPECT_EQ(span.GetSeconds(), 5);
  EXPECT_EQ(CTime(100) + CTimeSpan(30), CTime(130));
}

}  // namespace
