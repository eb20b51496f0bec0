// CRepeateDayInfo: the base of the date book's repeat rules. It carries what
// every rule has (its brand, interval, end date and first day of week) and the
// calendar arithmetic the rules count with: the handheld's calendar from 1904
// to 2031, day numbers from 1904-01-01 (day 0), weekdays from Sunday (0).
//
// The rules themselves (day_rules.h, date_rules.h) answer one question, in
// CalcNextOccurrance: for an event first starting at `start`, which is the
// first occurrence on or after `from`, and does it fall on or before the end
// date?
#pragma once
#include <cstdint>

#include "classlib/archive.h"
#include "classlib/object.h"
#include "core/ledra_api.h"
#include "dates/td_date.h"

// Days of the week, as the handheld numbers them.
enum eDayIndex : std::int32_t {
  eSunday = 0,
  eMonday = 1,
  eTuesday = 2,
  eWednesday = 3,
  eThursday = 4,
  eFriday = 5,
  eSaturday = 6,
};

// Week of the month: the first to fourth, or the last.
enum eWeekIndex : std::int32_t {
  eFirstWeek = 0,
  eSecondWeek = 1,
  eThirdWeek = 2,
  eFourthWeek = 3,
  eLastWeek = 4,
};

// Month of the year; stored and written, read by no calculation.
enum eMonthIndex : std::int32_t {
  eJanuary = 0,
  eFebruary,
  eMarch,
  eApril,
  eMay,
  eJune,
  eJuly,
  eAugust,
  eSeptember,
  eOctober,
  eNovember,
  eDecember,
};

// The kind of a rule; every rule carries it, and files keep it.
enum eRepeateBrand : std::int32_t {
  eRepeatNone = 0,            // CRepeateDayInfo itself
  eRepeatDaily = 1,           // CDayName
  eRepeatWeekly = 2,          // CWeekly
  eRepeatMonthlyByDay = 3,    // CDayOfMonth
  eRepeatMonthlyByDate = 4,   // CDateOfMonth
  eRepeatYearlyByDate = 5,    // CDateOfYear
  eRepeatYearlyByDay = 6,     // CDayOfYear
};

class LEDRA_API CRepeateDayInfo : public CObject {
  DECLARE_SERIAL(CRepeateDayInfo)

 public:
  // The end date -1 is a rule whose end is not yet set: nothing ever
  // occurs on or before it.
  CRepeateDayInfo(eRepeateBrand brand = eRepeatNone, int interval = 0, long endDate = -1,
                  eDayIndex firstDayOfWeek = eSunday);
  CRepeateDayInfo(const CRepeateDayInfo& other);
  CRepeateDayInfo& operator=(const CRepeateDayInfo& other);
  ~CRepeateDayInfo() override;

  // brand, interval, end date, first day of week: 32 bits each.
  void Serialize(CArchive& ar) override;

  // The first occurrence on or after from, as 00:00 local time of its date.
  // 0 when it falls on or before the end date, eNoOccurrence when not (next
  // still holds it) or when from lies after the end date, -2 when counting
  // ran past 2031 and the date reached lies before from. The base never
  // repeats: -1.
  virtual long CalcNextOccurrance(long start, long from, long& next) const;
  // 1 when every member of the class and its bases is equal, else 0.
  virtual int operator==(const CRepeateDayInfo& other) const;
  virtual int Compare(CRepeateDayInfo& other) const;

  // Accepts 1 to 99 (0); anything else is refused (-1) and changes nothing.
  int SetInterval(int interval);
  int GetInterval() const;
  long SetEndDate(long endDate);
  long GetEndDate() const;
  void SetFirstDayOfWeek(eDayIndex day);
  eDayIndex GetFirstDayOfWeek() const;
  eRepeateBrand GetMyBrand() const;

  // Day of week 0 (Sunday) to 6; -1 for a month outside 1..12.
  long ApptDayOfWeek(long month, long day, long year) const;
  // Day of week + 7 x the week of the month the day lies in (0 for days
  // 1-7, 1 for days 8-14, ...): 0..34; -1 for a month outside 1..12.
  long DayOfMonthMultiple(long month, long day, long year) const;
  // 00:00 on the time's local date.
  long StripHoursMins(long time) const;

 protected:
  // The local date and hour and minute of a time (the year taken modulo
  // 128); 0.
  long ConvertToTdDate(TdDateType& date, TdTimeType& timeOfDay, long time) const;
  // The time of a packed date at an hour and minute, second 0. Years before
  // 1970 count as 1970, a month outside 1..12 as December, and a day past the
  // month's end runs into the next month; 0.
  long ConvertFromTdDate(const TdDateType& date, const TdTimeType& timeOfDay, long& time) const;
  // The day number of the time's local date.
  long DateToDays(long time) const;
  // Moves time to the day number, keeping its hour and minute; 0.
  long DaysToDate(long days, long& time) const;
  // Adds days (which may be negative): past 2031-12-31 the time becomes
  // maxDate(), before 1904-01-01 it stops at day 0; 0.
  long DateAdjust(long& time, long days) const;
  // 31, 30, or for February 29 when (year - 1904) is a multiple of 4, else 28.
  long DaysInMonth(long month, long year) const;
  // Day of week by formula, not brought into 0..6; -1 for a month outside
  // 1..12.
  long DayOfWeek(long month, long day, long year) const;

  // Shared steps of the rules' calculations.
  //
  // The interval they count with: rules read from a file or built with
  // interval 0 count as every day, week, month or year.
  long CountingInterval() const;
  // count rounded up to a whole number of intervals; a negative count as 0.
  long RoundUpToInterval(long count) const;
  // The local date of a time.
  TdDateType LocalDateOf(long time) const;
  // A packed date; a year past the packed range wraps, as the field does.
  static TdDateType PackDate(long year, long month, long day);
  // 00:00 on a packed date.
  long MidnightOn(const TdDateType& date) const;
  // Whole months from one date's month to a later date's month.
  static long MonthsApart(const TdDateType& earlier, const TdDateType& later);
  // The year and month that lie a number of months after a date's month.
  static void AddMonths(const TdDateType& date, long months, long& year, long& month);
  // 1 when the local date of time lies after the end date's.
  int IsAfterEndDate(long time) const;
  // The first steps of a search by months or years: next is cleared; false
  // when from lies past the end date, so that nothing can occur. Otherwise
  // the local dates of the start and of from, raised to the start when it
  // lies before it.
  bool BeginDateSearch(long start, long from, long& next, TdDateType& startDate, TdDateType& fromDate) const;
  // The verdict on an occurrence found at next when searching from from: 0
  // on or before the end date, else eNoOccurrence; -2 when its date lies
  // before from's.
  long OccurrenceResult(long next, long from) const;

  eRepeateBrand m_Brand;
  std::int32_t m_Interval;
  std::int32_t m_EndDate;
  eDayIndex m_FirstDayOfWeek;
};
