/*
 * Holds the settings that all repeat rules share and the date steps their searches are built from.
 * A month or year search opens with BeginDateSearch, counts forward in whole intervals with
 * RoundUpToInterval, and turns the packed date found into a time with MidnightOn. OccurrenceResult
 * then gives the status for rules that do not judge the date themselves. The base has no pattern
 * of its own, so its CalcNextOccurrance fails.
 */
#include "dates/repeat_day_info.h"

#include "core/table_status.h"
#include "core/archive32.h"

IMPLEMENT_SERIAL(CRepeateDayInfo, CObject, 1)

CRepeateDayInfo::CRepeateDayInfo(eRepeateBrand brand, int interval, long endDate, eDayIndex firstDayOfWeek)
    : m_Brand(brand),
      m_Interval(interval),
      m_EndDate(static_cast<std::int32_t>(endDate)),
      m_FirstDayOfWeek(firstDayOfWeek) {}

CRepeateDayInfo::CRepeateDayInfo(const CRepeateDayInfo& other) = default;
CRepeateDayInfo& CRepeateDayInfo::operator=(const CRepeateDayInfo& other) = default;
CRepeateDayInfo::~CRepeateDayInfo() = default;

void CRepeateDayInfo::Serialize(CArchive& ar) {
  ledra::SerializeEnum32(ar, m_Brand);
  ledra::SerializeInt32(ar, m_Interval);
  ledra::SerializeInt32(ar, m_EndDate);
  ledra::SerializeEnum32(ar, m_FirstDayOfWeek);
}

long CRepeateDayInfo::CalcNextOccurrance(long, long, long& next) const {
  next = 0;
  return eTableFailed;
}

// Compares the stored values, so intervals 0 and 1 differ here although both count as 1.
int CRepeateDayInfo::operator==(const CRepeateDayInfo& other) const {
  return m_Brand == other.m_Brand && m_Interval == other.m_Interval && m_EndDate == other.m_EndDate &&
         m_FirstDayOfWeek == other.m_FirstDayOfWeek;
}

int CRepeateDayInfo::Compare(CRepeateDayInfo& other) const { return *this == other; }

int CRepeateDayInfo::SetInterval(int interval) {
  if (interval < 1 || interval > 99) return eTableFailed;
  m_Interval = interval;
  return 0;
}

int CRepeateDayInfo::GetInterval() const { return m_Interval; }

long CRepeateDayInfo::SetEndDate(long endDate) {
  m_EndDate = static_cast<std::int32_t>(endDate);
  return 0;
}

long CRepeateDayInfo::GetEndDate() const { return m_EndDate; }

void CRepeateDayInfo::SetFirstDayOfWeek(eDayIndex day) { m_FirstDayOfWeek = day; }

eDayIndex CRepeateDayInfo::GetFirstDayOfWeek() const { return m_FirstDayOfWeek; }

eRepeateBrand CRepeateDayInfo::GetMyBrand() const { return m_Brand; }

// Only SetInterval checks the range; the constructor and Serialize can leave 0 or less, which
// would divide by zero in the rules.
long CRepeateDayInfo::CountingInterval() const { return m_Interval < 1 ? 1 : m_Interval; }

// With interval 3, a count of 7 gives 9 and 6 stays 6.
long CRepeateDayInfo::RoundUpToInterval(long count) const {
  if (count <= 0) return 0;
  const long interval = CountingInterval();
  return (count + interval - 1) / interval * interval;
}

TdDateType CRepeateDayInfo::LocalDateOf(long time) const {
  TdDateType date;
  TdTimeType timeOfDay;
  ConvertToTdDate(date, timeOfDay, time);
  return date;
}

TdDateType CRepeateDayInfo::PackDate(long year, long month, long day) {
  TdDateType date;
  date.year = static_cast<std::uint16_t>((year - 1904) & 0x7F);
  date.month = static_cast<std::uint16_t>(month & 0x0F);
  date.day = static_cast<std::uint16_t>(day & 0x1F);
  return date;
}

long CRepeateDayInfo::MidnightOn(const TdDateType& date) const {
  long time = 0;
  ConvertFromTdDate(date, TdTimeType(0, 0), time);
  return time;
}

// Days are ignored: 31 January to 1 February is one month apart.
long CRepeateDayInfo::MonthsApart(const TdDateType& earlier, const TdDateType& later) {
  return (later.year - earlier.year) * 12L + later.month - earlier.month;
}

// Months must not be negative, or the remainder could be too. November plus 3 gives n = 13: the
// next year, month 2.
void CRepeateDayInfo::AddMonths(const TdDateType& date, long months, long& year, long& month) {
  const long n = date.month - 1 + months;
  year = date.year + 1904L + n / 12;
  month = n % 12 + 1;
}

int CRepeateDayInfo::IsAfterEndDate(long time) const {
  const long endDate = m_EndDate;
  return LocalDateOf(time) > endDate;
}

bool CRepeateDayInfo::BeginDateSearch(long start, long from, long& next, TdDateType& startDate,
                                      TdDateType& fromDate) const {
  next = 0;
  // The end date is tested against from as given, before it is raised to the start; on false both
  // dates are left unset.
  if (IsAfterEndDate(from)) return false;
  startDate = LocalDateOf(start);
  fromDate = LocalDateOf(from < start ? start : from);
  return true;
}

long CRepeateDayInfo::OccurrenceResult(long next, long from) const {
  // Tested first because a year that wrapped to an early date would pass the end date test.
  if (LocalDateOf(next) < from) return -2;
  return IsAfterEndDate(next) ? eNoOccurrence : eTableOk;
}
