/*
 * Turns packed dates and local times into one (year, month, day) key, so that both families of
 * comparison operators share a single three-way order. Assignment from a time fills the bit-fields
 * directly and masks each value to its width, while comparison with a time keeps the wider year
 * and packs nothing. maxDate stands apart and has the C runtime convert a fixed local date and
 * time.
 */
#include "dates/td_date.h"

#include <compare>
#include <ctime>
#include <tuple>

#include "dates/local_time.h"

namespace {

using Key = std::tuple<unsigned, unsigned, unsigned>;

Key KeyOf(const TdDateType& date) { return {date.year, date.month, date.day}; }

Key KeyOf(long time) {
  const ledra::LocalFields local = ledra::ToLocalFields(time);
  // The year is not cut to seven bits: 2032 gives 128, above the packed maximum of 127, where the
  // mask used in assignment gives 0.
  return {static_cast<std::uint16_t>(local.year - 1904), static_cast<unsigned>(local.month),
          static_cast<unsigned>(local.day)};
}

std::strong_ordering Order(const Key& a, const Key& b) { return a <=> b; }

}  // namespace

TdDateType& TdDateType::operator=(const TdDateType& other) {
  year = other.year;
  month = other.month;
  day = other.day;
  return *this;
}

TdDateType& TdDateType::operator=(const long& time) {
  // Only assignment treats 0 specially. The comparisons use the local date of time 0, so the
  // all-zero date sorts below it.
  if (time == 0) {
    year = month = day = 0;
    return *this;
  }
  const ledra::LocalFields local = ledra::ToLocalFields(time);
  year = static_cast<std::uint16_t>((local.year - 1904) & 0x7F);
  month = static_cast<std::uint16_t>(local.month & 0x0F);
  day = static_cast<std::uint16_t>(local.day & 0x1F);
  return *this;
}

int TdDateType::operator==(const TdDateType& other) const { return Order(KeyOf(*this), KeyOf(other)) == 0; }
int TdDateType::operator<(const TdDateType& other) const { return Order(KeyOf(*this), KeyOf(other)) < 0; }
int TdDateType::operator>(const TdDateType& other) const { return Order(KeyOf(*this), KeyOf(other)) > 0; }
int TdDateType::operator<=(const TdDateType& other) const { return Order(KeyOf(*this), KeyOf(other)) <= 0; }
int TdDateType::operator>=(const TdDateType& other) const { return Order(KeyOf(*this), KeyOf(other)) >= 0; }

int TdDateType::operator==(const long& time) const { return Order(KeyOf(*this), KeyOf(time)) == 0; }
int TdDateType::operator<(const long& time) const { return Order(KeyOf(*this), KeyOf(time)) < 0; }
int TdDateType::operator>(const long& time) const { return Order(KeyOf(*this), KeyOf(time)) > 0; }
int TdDateType::operator<=(const long& time) const { return Order(KeyOf(*this), KeyOf(time)) <= 0; }
int TdDateType::operator>=(const long& time) const { return Order(KeyOf(*this), KeyOf(time)) >= 0; }

TdTimeType& TdTimeType::operator=(const TdTimeType& other) {
  hours = other.hours;
  minutes = other.minutes;
  return *this;
}

long maxDate() {
  struct tm last {};
#if defined(_WIN32)
  _tzset();
  last.tm_isdst = _daylight;
#else
  // Must run before daylight is read, because it sets that variable from the zone settings.
  tzset();
  last.tm_isdst = daylight;
#endif
  last.tm_sec = 59;
  last.tm_min = 59;
  last.tm_hour = 23;
  last.tm_mday = 31;
  last.tm_mon = 11;
  // tm_year counts from 1900, so 131 is 2031; tm_mon counts from 0, so 11 is December.
  last.tm_year = 131;
  last.tm_wday = 0;
  last.tm_yday = 365;
  return static_cast<long>(std::mktime(&last));
}
