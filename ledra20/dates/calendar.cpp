// The calendar arithmetic of the repeat rules, in the handheld's calendar:
// every fourth year from 1904 is a leap year (no century rule, which within
// 1904-2031 is the Gregorian calendar), and day numbers count from
// 1904-01-01.
#include <cstdint>

#include "dates/local_time.h"
#include "core/table_status.h"
#include "dates/repeat_day_info.h"

namespace {

constexpr long kDaysPerLeapCycle = 1461;  // four years, starting with a leap year

bool IsMonth(long month) { return month >= 1 && month <= 12; }

// Day-of-week offsets of the months, January first.
constexpr int kMonthOffsets[12] = {4, 0, 6, 2, 4, 0, 2, 5, 1, 3, 6, 1};

}  // namespace

long CRepeateDayInfo::ConvertToTdDate(TdDateType& date, TdTimeType& timeOfDay, long time) const {
  const ledra::LocalFields local = ledra::ToLocalFields(time);
  date.year = static_cast<std::uint16_t>((local.year - 1904) & 0x7F);
  date.month = static_cast<std::uint16_t>(local.month);
  date.day = static_cast<std::uint16_t>(local.day);
  timeOfDay.hours = static_cast<std::uint8_t>(local.hour);
  timeOfDay.minutes = static_cast<std::uint8_t>(local.minute);
  return 0;
}

long CRepeateDayInfo::ConvertFromTdDate(const TdDateType& date, const TdTimeType& timeOfDay, long& time) const {
  long year = date.year + 1904L;
  if (year < 1970) year = 1970;
  const long month = IsMonth(date.month) ? date.month : 12;
  time = ledra::FromLocalFields(year, month, date.day, timeOfDay.hours, timeOfDay.minutes, 0);
  return 0;
}

long CRepeateDayInfo::DateToDays(long time) const {
  const TdDateType date = LocalDateOf(time);
  const long y = date.year;
  long days = kDaysPerLeapCycle * (y / 4);
  if (y % 4 > 0) days += 366 + 365 * (y % 4 - 1);
  for (long month = 1; month < date.month; ++month) days += DaysInMonth(month, y + 1904);
  return days + date.day - 1;
}

long CRepeateDayInfo::DaysToDate(long days, long& time) const {
  TdDateType date;
  TdTimeType timeOfDay;
  ConvertToTdDate(date, timeOfDay, time);
  const long q = days / kDaysPerLeapCycle;
  long r = days % kDaysPerLeapCycle;
  long year;
  if (r < 366) {
    year = 1904 + 4 * q;
  } else {
    r -= 366;
    year = 1905 + 4 * q + r / 365;
    r %= 365;
  }
  long month = 1;
  while (month < 12 && r >= DaysInMonth(month, year)) r -= DaysInMonth(month++, year);
  date.year = static_cast<std::uint16_t>((year - 1904) & 0x7F);
  date.month = static_cast<std::uint16_t>(month);
  date.day = static_cast<std::uint16_t>((r + 1) & 0x1F);
  return ConvertFromTdDate(date, timeOfDay, time);
}

long CRepeateDayInfo::DateAdjust(long& time, long days) const {
  const long d = DateToDays(time);
  if (days >= 0 && days > kLastTdDay - d) {
    time = maxDate();
    return 0;
  }
  const long target = days < 0 && d + days < 0 ? 0 : d + days;
  return DaysToDate(target, time);
}

long CRepeateDayInfo::DaysInMonth(long month, long year) const {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12: return 31;
    case 2: return (year - 1904) % 4 == 0 ? 29 : 28;
    default: return 30;
  }
}

long CRepeateDayInfo::DayOfWeek(long month, long day, long year) const {
  if (!IsMonth(month)) return eTableFailed;
  // Only the 32 bits a handheld date could hold take part, so that no sum
  // below can overflow.
  std::int64_t d = static_cast<std::int32_t>(day);
  std::int64_t y = static_cast<std::int32_t>(year);
  // The formula leaves out the 400-year term: it is the same for every year
  // from 1600 to 1999 and one more from 2000 on.
  if ((y % 1000 == 0 && month > 2) || y > 2000) d += 1;
  if (month <= 2) y -= 1;
  return static_cast<long>((y + y / 4 - y / 100 + kMonthOffsets[month - 1] + d) % 7);
}

long CRepeateDayInfo::ApptDayOfWeek(long month, long day, long year) const {
  if (!IsMonth(month)) return eTableFailed;
  const long weekday = DayOfWeek(month, day, year);
  return weekday < 0 ? weekday + 7 : weekday;
}

long CRepeateDayInfo::DayOfMonthMultiple(long month, long day, long year) const {
  if (!IsMonth(month)) return eTableFailed;
  return ApptDayOfWeek(month, day, year) + 7 * ((static_cast<std::int32_t>(day) - 1L) / 7);
}

long CRepeateDayInfo::StripHoursMins(long time) const {
  TdDateType date;
  TdTimeType timeOfDay;
  ConvertToTdDate(date, timeOfDay, time);
  timeOfDay.hours = 0;
  timeOfDay.minutes = 0;
  long midnight = 0;
  ConvertFromTdDate(date, timeOfDay, midnight);
  return midnight;
}
