// The handheld's own calendar date and time of day, and the latest moment
// the library deals in.
//
//   TdDateType   one 16-bit word: bits 0-6 year - 1904 (1904..2031),
//                bits 7-10 month (1..12), bits 11-15 day (1..31); the
//                all-zero word sorts before every real date and starts a
//                search that has no date yet
//   TdTimeType   two bytes: hour (0..23), minute (0..59)
//
// Times elsewhere in the library are signed 32-bit seconds since 1970-01-01
// 00:00 UTC, carried in a long and broken down in local time.
#pragma once
#include <cstdint>

#include "core/ledra_api.h"

struct LEDRA_API TdDateType {
  std::uint16_t year : 7 = 0;   // year - 1904
  std::uint16_t month : 4 = 0;  // 1..12
  std::uint16_t day : 5 = 0;    // 1..31

  // The all-zero date.
  TdDateType() = default;
  TdDateType(const TdDateType& other) = default;
  TdDateType& operator=(const TdDateType& other);
  // The local date of a time; the time 0 gives the all-zero date.
  TdDateType& operator=(const long& time);

  // (year, month, day) in that order, as unsigned numbers.
  int operator==(const TdDateType& other) const;
  int operator<(const TdDateType& other) const;
  int operator>(const TdDateType& other) const;
  int operator<=(const TdDateType& other) const;
  int operator>=(const TdDateType& other) const;

  // Against the local date of a time, whose year counts as (year - 1904) in
  // unsigned 16 bits, so that dates past 2031 still sort after every packed
  // date.
  int operator==(const long& time) const;
  int operator<(const long& time) const;
  int operator>(const long& time) const;
  int operator<=(const long& time) const;
  int operator>=(const long& time) const;
};
static_assert(sizeof(TdDateType) == 2, "the packed date is one 16-bit word");

struct LEDRA_API TdTimeType {
  std::uint8_t hours;
  std::uint8_t minutes;

  explicit TdTimeType(std::uint8_t hour = 0, std::uint8_t minute = 0) : hours(hour), minutes(minute) {}
  TdTimeType(const TdTimeType& other) = default;
  TdTimeType& operator=(const TdTimeType& other);
};
static_assert(sizeof(TdTimeType) == 2, "the time of day is two bytes");

// The last year the handheld can express, and its last day as a day number:
// 2031-12-31, counting 1904-01-01 as day 0.
constexpr long kLastTdYear = 2031;
constexpr long kLastTdDay = 46751;

// 2031-12-31 23:59:59 as the runtime converts it with the zone's daylight
// saving flag forced on wherever the zone has daylight saving at all, which
// gives 22:59:59 local time there. End dates written by earlier versions carry
// exactly this value, so it stays.
LEDRA_API long maxDate();
