// The handheld's packed date and time of day, and the library's last moment.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "dates/td_date.h"
#include "dates_support.h"

namespace {

using namespace ledra_test;

TdDateType Packed(unsigned year, unsigned month, unsigned day) {
  TdDateType date{};
  date.year = static_cast<std::uint16_t>(year - 1904);
  date.month = static_cast<std::uint16_t>(month);
  date.day = static_cast<std::uint16_t>(day);
  return date;
}

std::uint16_t Word(const TdDateType& date) {
  std::uint16_t word;
  std::memcpy(&word, &date, sizeof word);
  return word;
}

// All five comparisons of a packed date with b agree with order (-1 before,
// 0 the same date, 1 after).
template <class B>
void ExpectOrder(const TdDateType& a, const B& b, int order) {
  EXPECT_EQ(a == b, order == 0);
  EXPECT_EQ(a < b, order < 0);
  EXPECT_EQ(a > b, order > 0);
  EXPECT_EQ(a <= b, order <= 0);
  EXPECT_EQ(a >= b, order >= 0);
}

class PackedDate : public ZoneTest {};

TEST_F(PackedDate, IsOneWordOfYearMonthAndDayBits) {
  struct Case {
    unsigned year, month, day;
    std::uint16_t word;
  } cases[] = {
      {1997, 6, 10, 93 | 6 << 7 | 10 << 11},  // 0x535D
      {1904, 1, 1, 0x0000 | 1 << 7 | 1 << 11},
      {2031, 12, 31, 0x7F | 12 << 7 | 31 << 11},  // every bit of every field
      {1904, 0, 0, 0x0000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Word(Packed(c.year, c.month, c.day)), c.word) << c.year << "-" << c.month << "-" << c.day;
  }
  EXPECT_EQ(Word(Packed(1997, 6, 10)), 0x535D);
}

TEST_F(PackedDate, TakesTheLocalDateOfATime) {
  TdDateType date{};
  date = At(1997, 6, 10, 23, 59);
  EXPECT_EQ(Word(date), Word(Packed(1997, 6, 10)));
  date = 865899000L;  // 1997-06-09 23:30 UTC, already the 10th in Madrid
  EXPECT_EQ(Word(date), Word(Packed(1997, 6, 10)));
  date = 1L;  // 1970-01-01
  EXPECT_EQ(Word(date), Word(Packed(1970, 1, 1)));
  date = 0L;  // the one time that means "no date"
  EXPECT_EQ(Word(date), 0);
  TdDateType other = Packed(2001, 2, 3);
  date = other;
  EXPECT_EQ(Word(date), Word(other));
  const TdDateType& self = date;
  date = self;  // assigning a date to itself changes nothing
  EXPECT_EQ(Word(date), Word(other));
}

TEST_F(PackedDate, ComparesYearThenMonthThenDay) {
  struct Case {
    TdDateType a, b;
    int order;  // -1 a before b, 0 same, 1 after
  } cases[] = {
      {Packed(1997, 6, 10), Packed(1997, 6, 10), 0},
      {Packed(1997, 6, 10), Packed(1997, 6, 11), -1},
      {Packed(1997, 7, 1), Packed(1997, 6, 30), 1},
      {Packed(1998, 1, 1), Packed(1997, 12, 31), 1},
      {Packed(1904, 0, 0), Packed(1904, 1, 1), -1},  // the all-zero date comes first
      {Packed(2031, 12, 31), Packed(1904, 1, 1), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << Word(c.a) << " vs " << Word(c.b));
    ExpectOrder(c.a, c.b, c.order);
  }
}

TEST_F(PackedDate, ComparesWithTheLocalDateOfATime) {
  struct Case {
    TdDateType date;
    long time;
    int order;
  } cases[] = {
      {Packed(1997, 6, 10), At(1997, 6, 10, 0, 0), 0},
      {Packed(1997, 6, 10), At(1997, 6, 10, 23, 59, 59), 0},  // the time of day takes no part
      {Packed(1997, 6, 10), At(1997, 6, 11), -1},
      {Packed(1997, 6, 10), At(1997, 5, 31, 12), 1},
      {Packed(2031, 12, 31), At(2035, 1, 1), -1},  // past 2031 a time still sorts later
      {Packed(1904, 0, 0), At(1970, 1, 1), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << Word(c.date) << " vs " << Local(c.time));
    ExpectOrder(c.date, c.time, c.order);
  }
}

TEST_F(PackedDate, TheAllZeroDateIsBelowEveryRealTime) {
  const TdDateType none{};
  for (long time : {1L, At(1970, 1, 1), At(1997, 6, 10), maxDate(), 0x7FFFFFFFL}) {
    EXPECT_TRUE(none < time) << Local(time);
    TdDateType real{};
    real = time;
    EXPECT_TRUE(none < real) << Local(time);
  }
}

TEST_F(PackedDate, TimeOfDayCopiesBothBytes) {
  TdTimeType a{7, 30}, b{};
  b = a;
  EXPECT_EQ(b.hours, 7);
  EXPECT_EQ(b.minutes, 30);
  unsigned char bytes[2];
  std::memcpy(bytes, &b, 2);
  EXPECT_EQ(bytes[0], 7);  // the hour comes first
  EXPECT_EQ(bytes[1], 30);
}

class LastMoment : public ZoneTest {
 protected:
  LastMoment() : ZoneTest("UTC") {}
};

TEST_F(LastMoment, IsTheLastSecondOf2031) {
  EXPECT_EQ(maxDate(), 1956527999L);  // 2031-12-31 23:59:59 UTC
}

// Where the zone has daylight saving at all, the conversion is told it is in
// force, which puts the moment an hour earlier in winter.
TEST_F(PackedDate, LastMomentFollowsTheZonesDaylightSavingFlag) {
  EXPECT_EQ(maxDate(), 1956520799L);  // 2031-12-31 21:59:59 UTC
  EXPECT_EQ(Local(maxDate()), "2031-12-31 22:59:59");
}

}  // namespace
