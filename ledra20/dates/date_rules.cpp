#include "dates/date_rules.h"

#include <algorithm>

#include "core/table_status.h"
#include "core/archive32.h"

IMPLEMENT_SERIAL(CDateOfMonth, CRepeateDayInfo, 1)
IMPLEMENT_SERIAL(CDateOfYear, CDateOfMonth, 1)

namespace {

bool IsDayNumber(long day) { return day >= 1 && day <= 31; }

// Month and day as one number that sorts as the pair does.
long MonthDay(const TdDateType& date) { return date.month * 32L + date.day; }

}  // namespace

// --- CDateOfMonth

CDateOfMonth::CDateOfMonth(int day, int interval, long endDate, eDayIndex firstDayOfWeek)
    : CRepeateDayInfo(eRepeatMonthlyByDate, interval, endDate, firstDayOfWeek), m_DayNumber(IsDayNumber(day) ? day : 1) {}

void CDateOfMonth::Serialize(CArchive& ar) {
  CRepeateDayInfo::Serialize(ar);
  ledra::SerializeInt32(ar, m_DayNumber);
}

// The first repeat month not before from's month holds the occurrence unless
// its day has passed; then the repeat month after it does. From is raised to
// the start first, so that no occurrence comes before the event begins.
long CDateOfMonth::CalcNextOccurrance(long start, long from, long& next) const {
  TdDateType startDate, fromDate;
  if (!BeginDateSearch(start, from, next, startDate, fromDate)) return eNoOccurrence;
  const long months = MonthsApart(startDate, fromDate);
  long k = RoundUpToInterval(months);
  long year, month, day;
  DayInRepeatMonth(startDate, k, year, month, day);
  if (k == months && day < fromDate.day) DayInRepeatMonth(startDate, k + CountingInterval(), year, month, day);
  // Past 2031 the packed year wraps to a date before from: -2.
  next = MidnightOn(PackDate(year, month, day));
  return OccurrenceResult(next, from);
}

void CDateOfMonth::DayInRepeatMonth(const TdDateType& startDate, long months, long& year, long& month,
                                    long& day) const {
  AddMonths(startDate, months, year, month);
  day = std::min<long>(m_DayNumber, DaysInMonth(month, year));
}

int CDateOfMonth::operator==(const CDateOfMonth& other) const {
  return CRepeateDayInfo::operator==(other) && m_DayNumber == other.m_DayNumber;
}

int CDateOfMonth::Compare(CDateOfMonth& other) const { return CDateOfMonth::operator==(other); }

int CDateOfMonth::SetDayNumber(int day) {
  if (!IsDayNumber(day)) return eTableFailed;
  m_DayNumber = day;
  return 0;
}

int CDateOfMonth::GetDayNumber() const { return m_DayNumber; }

// --- CDateOfYear

CDateOfYear::CDateOfYear(eMonthIndex month, int day, int interval, long endDate, eDayIndex firstDayOfWeek)
    : CDateOfMonth(day, interval, endDate, firstDayOfWeek), m_MonthIndex(month) {
  m_Brand = eRepeatYearlyByDate;
}

void CDateOfYear::Serialize(CArchive& ar) {
  CDateOfMonth::Serialize(ar);
  ledra::SerializeEnum32(ar, m_MonthIndex);
}

long CDateOfYear::CalcNextOccurrance(long start, long from, long& next) const {
  TdDateType startDate, fromDate;
  if (!BeginDateSearch(start, from, next, startDate, fromDate)) return eNoOccurrence;
  const long interval = CountingInterval();
  const long years = fromDate.year - startDate.year;
  long k = RoundUpToInterval(years);
  // In a repeat year whose anniversary has passed, the next repeat year.
  if (years % interval == 0 && MonthDay(startDate) < MonthDay(fromDate)) k += interval;
  const long year = startDate.year + 1904L + k;
  long day = startDate.day;
  if (startDate.month == 2 && day == 29 && DaysInMonth(2, year) < 29) day = 28;
  next = MidnightOn(PackDate(year, startDate.month, day));
  return OccurrenceResult(next, from);
}

int CDateOfYear::operator==(const CDateOfYear& other) const {
  return CDateOfMonth::operator==(other) && m_MonthIndex == other.m_MonthIndex;
}

int CDateOfYear::Compare(CDateOfYear& other) const { return CDateOfYear::operator==(other); }

void CDateOfYear::SetMonthIndex(eMonthIndex month) { m_MonthIndex = month; }

eMonthIndex CDateOfYear::GetMonthIndex() const { return m_MonthIndex; }
