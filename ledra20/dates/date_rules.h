// The rules that count calendar dates:
//
//   CDateOfMonth   every interval months on a day of the month (the 31st
//                  falls on the month's last day when it is shorter)  brand 4
//   CDateOfYear    every interval years on the start's month and day
//                  (29 February falls on the 28th in common years)   brand 5
//
// File form after the archive's object header, 32-bit numbers: the base's
// data (brand, interval, end date, first day of week), the day number, then
// CDateOfYear's month index.
//
// Both are meant to be filled by reading a file, so their interval defaults
// to 0; they calculate with it as with 1.
#pragma once
#include "dates/repeat_day_info.h"

class LEDRA_API CDateOfMonth : public CRepeateDayInfo {
  DECLARE_SERIAL(CDateOfMonth)

 public:
  // A day number outside 1..31 is taken as 1.
  CDateOfMonth(int day = 1, int interval = 0, long endDate = -1, eDayIndex firstDayOfWeek = eSunday);

  void Serialize(CArchive& ar) override;
  long CalcNextOccurrance(long start, long from, long& next) const override;

  using CRepeateDayInfo::Compare;
  using CRepeateDayInfo::operator==;
  int operator==(const CDateOfMonth& other) const;
  int Compare(CDateOfMonth& other) const;

  // Accepts 1 to 31 (0); anything else is refused (-1) and changes nothing.
  int SetDayNumber(int day);
  int GetDayNumber() const;

 protected:
  // The rule's day in the month that lies months after the start's month:
  // the day number, or the month's last day when it is shorter.
  void DayInRepeatMonth(const TdDateType& startDate, long months, long& year, long& month, long& day) const;

  std::int32_t m_DayNumber;
};

class LEDRA_API CDateOfYear : public CDateOfMonth {
  DECLARE_SERIAL(CDateOfYear)

 public:
  CDateOfYear(eMonthIndex month = eJanuary, int day = 1, int interval = 0, long endDate = -1,
              eDayIndex firstDayOfWeek = eSunday);

  void Serialize(CArchive& ar) override;
  // The anniversary is the start's month and day; the rule's own day number
  // and month take no part.
  long CalcNextOccurrance(long start, long from, long& next) const override;

  using CDateOfMonth::Compare;
  using CDateOfMonth::operator==;
  int operator==(const CDateOfYear& other) const;
  int Compare(CDateOfYear& other) const;

  void SetMonthIndex(eMonthIndex month);
  eMonthIndex GetMonthIndex() const;

 protected:
  eMonthIndex m_MonthIndex;
};
