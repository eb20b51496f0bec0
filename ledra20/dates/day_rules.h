// The rules that count days and weekdays:
//
//   CDayName      every interval days                          brand 1
//   CWeekly       on the marked weekdays of every interval-th
//                 week (weeks run Sunday to Saturday)          brand 2
//   CDayOfMonth   every interval months on the first to fourth
//                 or last given weekday                        brand 3
//   CDayOfYear    every interval years on the first to fourth
//                 or last given weekday of its month           brand 6
//
// File form after the archive's object header, 32-bit numbers unless said:
// the base's data (brand, interval, end date, first day of week), the day
// index, then CWeekly's day mask (8 bits) or CDayOfMonth's week index, then
// CDayOfYear's month index.
#pragma once
#include <memory>

#include "classlib/cstring.h"
#include "dates/repeat_day_info.h"

class LEDRA_API CDayName : public CRepeateDayInfo {
  DECLARE_SERIAL(CDayName)

 public:
  CDayName(eDayIndex day = eMonday, int interval = 1, long endDate = -1, eDayIndex firstDayOfWeek = eSunday);
  CDayName(const CDayName& other);
  CDayName& operator=(const CDayName& other);
  ~CDayName() override;

  void Serialize(CArchive& ar) override;
  long CalcNextOccurrance(long start, long from, long& next) const override;

  using CRepeateDayInfo::Compare;
  using CRepeateDayInfo::operator==;
  virtual int operator==(const CDayName& other) const;
  virtual int Compare(CDayName& other) const;

  long SetCurrentDayIndex(eDayIndex day);
  eDayIndex GetDayIndex() const;
  // The English name of a weekday, in every language build; -1 outside 0..6.
  long GetDayName(eDayIndex day, CString& out) const;
  long GetCurrentDayName(CString& out) const;

  // "Sunday" to "Saturday", shared by every CDayName alive: made with the
  // first and freed with the last.
  static std::unique_ptr<CString[]> m_Names;
  static std::int32_t m_UseCount;

 protected:
  eDayIndex m_DayIndex;

 private:
  static void AddNamesUse();
  static void DropNamesUse();
};

class LEDRA_API CWeekly : public CDayName {
  DECLARE_SERIAL(CWeekly)

 public:
  // Bit 0 of the mask is Sunday, bit 6 Saturday; the default is Monday.
  CWeekly(unsigned char weekDays = 0x02, int interval = 1, long endDate = -1, eDayIndex firstDayOfWeek = eSunday);

  void Serialize(CArchive& ar) override;
  long CalcNextOccurrance(long start, long from, long& next) const override;

  using CDayName::Compare;
  using CDayName::operator==;
  int operator==(const CWeekly& other) const;
  int Compare(CWeekly& other) const;

  // Takes a mask of bits 0 to 6 only; any other value is ignored.
  void SetWeekDays(unsigned char weekDays);
  unsigned char GetWeekDays() const;

  // on = 0 clears the day; otherwise the day is added, or with only set
  // becomes the one day of the mask.
  void SetSunday(int on, int only);
  void SetMonday(int on, int only);
  void SetTuesday(int on, int only);
  void SetWednesday(int on, int only);
  void SetThursday(int on, int only);
  void SetFriday(int on, int only);
  void SetSaturday(int on, int only);

 protected:
  unsigned char m_WeekDays;

 private:
  void SetDay(eDayIndex day, int on, int only);
};

class LEDRA_API CDayOfMonth : public CDayName {
  DECLARE_SERIAL(CDayOfMonth)

 public:
  CDayOfMonth(eWeekIndex week = eFirstWeek, eDayIndex day = eMonday, int interval = 1, long endDate = -1,
              eDayIndex firstDayOfWeek = eSunday);

  void Serialize(CArchive& ar) override;
  long CalcNextOccurrance(long start, long from, long& next) const override;

  using CDayName::Compare;
  using CDayName::operator==;
  int operator==(const CDayOfMonth& other) const;
  int Compare(CDayOfMonth& other) const;

  void SetWeekNum(eWeekIndex week);
  eWeekIndex GetWeekNum() const;
  // week index x 7 + day index, the form of DayOfMonthMultiple.
  long CalcDayMultiple() const;

 protected:
  // The day of the month on which the rule's weekday of its week falls.
  long DayInMonth(long month, long year) const;

  eWeekIndex m_WeekIndex;
};

class LEDRA_API CDayOfYear : public CDayOfMonth {
  DECLARE_SERIAL(CDayOfYear)

 public:
  CDayOfYear(eMonthIndex month = eJanuary, eWeekIndex week = eFirstWeek, eDayIndex day = eMonday, int interval = 1,
             long endDate = -1, eDayIndex firstDayOfWeek = eSunday);

  void Serialize(CArchive& ar) override;
  // Past 2031 nothing occurs (eNoOccurrence), as for the monthly rule.
  long CalcNextOccurrance(long start, long from, long& next) const override;

  using CDayOfMonth::Compare;
  using CDayOfMonth::operator==;
  int operator==(const CDayOfYear& other) const;
  int Compare(CDayOfYear& other) const;

  void SetMonthNum(eMonthIndex month);
  eMonthIndex GetMonthNum() const;

 protected:
  eMonthIndex m_MonthIndex;
};
