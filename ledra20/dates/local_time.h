// Local calendar fields of the library's time values and back, through the
// runtime's local-time conversion and mktime. Internal to the library.
#pragma once
#include <cstdint>

namespace ledra {

struct LocalFields {
  int year;    // full year
  int month;   // 1..12
  int day;     // 1..31
  int hour;
  int minute;
};

// The local breakdown of a time. Times are 32 bits wide, so only the low 32
// bits of the value count.
LocalFields ToLocalFields(long time);

// The time of the local (year, month, day, hour, minute, second), normalised
// as mktime does (day 29 of a 28-day February is 1 March), with daylight
// saving decided by the zone's rules.
long FromLocalFields(long year, long month, long day, long hour, long minute, long second);

}  // namespace ledra
