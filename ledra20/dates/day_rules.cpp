/*
 * Finds the next occurrence of rules that count days, marked weekdays, or a weekday within a month
 * or year. The day and week rules turn both times into day numbers, work out an offset in days and
 * apply it with DateAdjust. The month and year rules try one packed date per repeat period until
 * one is not before from's date. Next can hold a date even when the result is eNoOccurrence, so
 * callers must test the status first. The rule objects share one table of weekday names, kept
 * alive by a use count.
 */
#include "dates/day_rules.h"

#include "core/table_status.h"
#include "core/archive32.h"

IMPLEMENT_SERIAL(CDayName, CRepeateDayInfo, 1)
IMPLEMENT_SERIAL(CWeekly, CDayName, 1)
IMPLEMENT_SERIAL(CDayOfMonth, CDayName, 1)
IMPLEMENT_SERIAL(CDayOfYear, CDayOfMonth, 1)

namespace {

constexpr int kDaysPerWeek = 7;
constexpr unsigned char kAllWeekDays = 0x7F;

// Weeks run Sunday to Saturday; day 0, 1904-01-01, was a Friday.
long WeekOf(long dayNumber) { return (dayNumber + 5) / kDaysPerWeek; }

}  // namespace

// --- CDayName

std::unique_ptr<CString[]> CDayName::m_Names;
std::int32_t CDayName::m_UseCount = 0;

CDayName::CDayName(eDayIndex day, int interval, long endDate, eDayIndex firstDayOfWeek)
    : CRepeateDayInfo(eRepeatDaily, interval, endDate, firstDayOfWeek), m_DayIndex(day) {
  AddNamesUse();
}

// Written out because a copy must be counted too: its destructor lowers the count, and an
// uncounted copy would free the names while other rules still use them.
CDayName::CDayName(const CDayName& other) : CRepeateDayInfo(other), m_DayIndex(other.m_DayIndex) { AddNamesUse(); }

// Both sides were counted when they were constructed, so assignment leaves the count alone.
CDayName& CDayName::operator=(const CDayName& other) = default;

CDayName::~CDayName() { DropNamesUse(); }

void CDayName::AddNamesUse() {
  // Only the step from 0 to 1 builds the table; later objects just raise the count.
  if (m_UseCount++ > 0) return;
  // The handheld shows these names in English whatever the language.
  m_Names.reset(new CString[kDaysPerWeek]{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                          "Saturday"});
}

void CDayName::DropNamesUse() {
  if (--m_UseCount == 0) m_Names.reset();
}

void CDayName::Serialize(CArchive& ar) {
  CRepeateDayInfo::Serialize(ar);
  ledra::SerializeEnum32(ar, m_DayIndex);
}

long CDayName::CalcNextOccurrance(long start, long from, long& next) const {
  next = 0;
  if (IsAfterEndDate(from)) return eNoOccurrence;
  const long startDay = DateToDays(start);
  long fromDay = DateToDays(from);
  if (fromDay < startDay) fromDay = startDay;
  next = StripHoursMins(start);
  // Whole intervals are counted from the start, not from from: with interval 3 and from 7 days
  // after the start, 7 rounds up to 9 and the occurrence is day 9.
  DateAdjust(next, RoundUpToInterval(fromDay - startDay));
  return OccurrenceResult(next, from);
}

int CDayName::operator==(const CDayName& other) const {
  return CRepeateDayInfo::operator==(other) && m_DayIndex == other.m_DayIndex;
}

int CDayName::Compare(CDayName& other) const { return CDayName::operator==(other); }

long CDayName::SetCurrentDayIndex(eDayIndex day) {
  m_DayIndex = day;
  return 0;
}

eDayIndex CDayName::GetDayIndex() const { return m_DayIndex; }

long CDayName::GetDayName(eDayIndex day, CString& out) const {
  // The check guards the seven-entry table, since SetCurrentDayIndex and Serialize store a day
  // index without a range check. On failure out keeps its text.
  if (day < eSunday || day > eSaturday) return eTableFailed;
  out = m_Names[day];
  return 0;
}

long CDayName::GetCurrentDayName(CString& out) const { return GetDayName(m_DayIndex, out); }

// --- CWeekly

CWeekly::CWeekly(unsigned char weekDays, int interval, long endDate, eDayIndex firstDayOfWeek)
    : CDayName(eMonday, interval, endDate, firstDayOfWeek), m_WeekDays(weekDays) {
  // The CDayName constructor has set the daily brand, so it is replaced here. The mask is stored
  // as given, unlike in SetWeekDays; a bit 7 is never tested by the scan but does count in
  // operator==.
  m_Brand = eRepeatWeekly;
}

void CWeekly::Serialize(CArchive& ar) {
  CDayName::Serialize(ar);
  SerializeValue(ar, m_WeekDays);
}

// Scans at most one week of days from from (or from the Sunday that opens
// the next repeat week) for a marked weekday; an empty mask ends on the day
// the scan reached.
long CWeekly::CalcNextOccurrance(long start, long from, long& next) const {
  next = 0;
  if (IsAfterEndDate(from)) return eNoOccurrence;
  const long startDay = DateToDays(start);
  long fromDay = DateToDays(from);
  if (fromDay < startDay) {
    fromDay = startDay;
    // The weekday and the midnight below are taken from from, so it must move together with
    // fromDay.
    from = start;
  }
  const TdDateType fromDate = LocalDateOf(from);
  const long weekday = ApptDayOfWeek(fromDate.month, fromDate.day, fromDate.year + 1904L);
  const long interval = CountingInterval();
  const long weeksIntoRepeat = (WeekOf(fromDay) - WeekOf(startDay)) % interval;

  long offset = 0;
  long scanned = weekday;  // days of the week behind the scan
  long day = weekday;
  // From lies in a week that does not repeat, so jump to the Sunday of the next one that does.
  // With interval 3, one week in, on a Wednesday (3), the offset is 2 * 7 - 3 = 11 days.
  if (weeksIntoRepeat != 0) {
    offset = (interval - weeksIntoRepeat) * kDaysPerWeek - weekday;
    scanned = 0;
    day = eSunday;
  }
  // Seven steps test each weekday once. Example: only Monday marked, interval 2, from on the
  // Wednesday of a repeat week. Four steps reach Sunday, where scanned becomes 7 and one idle week
  // is added (4 + 7 = 11); one more step reaches Monday at offset 12.
  for (int step = 0; step < kDaysPerWeek; ++step) {
    if (m_WeekDays & (1u << day)) break;
    ++offset;
    day = (day + 1) % kDaysPerWeek;
    // Past Saturday: skip the weeks that do not repeat.
    if (++scanned == kDaysPerWeek) offset += (interval - 1) * kDaysPerWeek;
  }
  next = StripHoursMins(from);
  DateAdjust(next, offset);
  return OccurrenceResult(next, from);
}

int CWeekly::operator==(const CWeekly& other) const {
  return CDayName::operator==(other) && m_WeekDays == other.m_WeekDays;
}

int CWeekly::Compare(CWeekly& other) const { return CWeekly::operator==(other); }

void CWeekly::SetWeekDays(unsigned char weekDays) {
  if ((weekDays & ~kAllWeekDays) == 0) m_WeekDays = weekDays;
}

unsigned char CWeekly::GetWeekDays() const { return m_WeekDays; }

// Clearing takes precedence: with on = 0, only has no effect. From mask 0x02, switching Wednesday
// (bit 0x08) on gives 0x0A, or 0x08 with only set.
void CWeekly::SetDay(eDayIndex day, int on, int only) {
  const auto bit = static_cast<unsigned char>(1u << day);
  if (!on)
    m_WeekDays = static_cast<unsigned char>(m_WeekDays & ~bit);
  else if (only)
    m_WeekDays = bit;
  else
    m_WeekDays = static_cast<unsigned char>(m_WeekDays | bit);
}

void CWeekly::SetSunday(int on, int only) { SetDay(eSunday, on, only); }
void CWeekly::SetMonday(int on, int only) { SetDay(eMonday, on, only); }
void CWeekly::SetTuesday(int on, int only) { SetDay(eTuesday, on, only); }
void CWeekly::SetWednesday(int on, int only) { SetDay(eWednesday, on, only); }
void CWeekly::SetThursday(int on, int only) { SetDay(eThursday, on, only); }
void CWeekly::SetFriday(int on, int only) { SetDay(eFriday, on, only); }
void CWeekly::SetSaturday(int on, int only) { SetDay(eSaturday, on, only); }

// --- CDayOfMonth

CDayOfMonth::CDayOfMonth(eWeekIndex week, eDayIndex day, int interval, long endDate, eDayIndex firstDayOfWeek)
    : CDayName(day, interval, endDate, firstDayOfWeek), m_WeekIndex(week) {
  m_Brand = eRepeatMonthlyByDay;
}

void CDayOfMonth::Serialize(CArchive& ar) {
  CDayName::Serialize(ar);
  ledra::SerializeEnum32(ar, m_WeekIndex);
}

// Walks the repeat months from the first one not before from's month until
// the given weekday of the month falls on or after from's date.
long CDayOfMonth::CalcNextOccurrance(long start, long from, long& next) const {
  TdDateType startDate, fromDate;
  if (!BeginDateSearch(start, from, next, startDate, fromDate)) return eNoOccurrence;
  const long interval = CountingInterval();

  TdDateType candidate;
  // The loop relies on a default-made candidate comparing below fromDate, so that the body runs at
  // least once. If the weekday has already passed in from's own month, the candidate is still
  // below fromDate and the next repeat month is tried.
  for (long k = RoundUpToInterval(MonthsApart(startDate, fromDate)); candidate < fromDate; k += interval) {
    long year, month;
    AddMonths(startDate, k, year, month);
    // This must come before PackDate, which keeps seven bits of the year: 2032 would pack as 1904,
    // stay below fromDate and keep the loop going.
    if (year > kLastTdYear) return eNoOccurrence;
    candidate = PackDate(year, month, DayInMonth(month, year));
    next = MidnightOn(candidate);
  }
  return candidate > static_cast<long>(m_EndDate) ? eNoOccurrence : eTableOk;
}

long CDayOfMonth::DayInMonth(long month, long year) const {
  const long target = CalcDayMultiple();
  const long firstWeekday = ApptDayOfWeek(month, 1, year);
  // Example: the month starts on a Wednesday (3) and the rule is week index 1, Monday (1), so
  // target is 8. As 1 < 3, the first Monday falls in the second calendar row, and the day is 8 - 3
  // + 8 = 13. For the last Monday of such a month the sum can give 34, which the step below brings
  // back to 27.
  long day = target % kDaysPerWeek >= firstWeekday ? target - firstWeekday + 1 : target - firstWeekday + 8;
  // A month with four of the weekday has its last one in the fourth week.
  if (m_WeekIndex == eLastWeek && day > DaysInMonth(month, year)) day -= kDaysPerWeek;
  return day;
}

int CDayOfMonth::operator==(const CDayOfMonth& other) const {
  return CDayName::operator==(other) && m_WeekIndex == other.m_WeekIndex;
}

int CDayOfMonth::Compare(CDayOfMonth& other) const { return CDayOfMonth::operator==(other); }

void CDayOfMonth::SetWeekNum(eWeekIndex week) { m_WeekIndex = week; }

eWeekIndex CDayOfMonth::GetWeekNum() const { return m_WeekIndex; }

long CDayOfMonth::CalcDayMultiple() const { return static_cast<long>(m_WeekIndex) * kDaysPerWeek + m_DayIndex; }

// --- CDayOfYear

CDayOfYear::CDayOfYear(eMonthIndex month, eWeekIndex week, eDayIndex day, int interval, long endDate,
                       eDayIndex firstDayOfWeek)
    : CDayOfMonth(week, day, interval, endDate, firstDayOfWeek), m_MonthIndex(month) {
  // Replaces the monthly brand that the CDayOfMonth constructor has just set.
  m_Brand = eRepeatYearlyByDay;
}

void CDayOfYear::Serialize(CArchive& ar) {
  CDayOfMonth::Serialize(ar);
  ledra::SerializeEnum32(ar, m_MonthIndex);
}

// Walks the repeat years from the first one not before from's year until
// the given weekday of the rule's month falls on or after from's date. A
// month index outside January to December names no month: nothing occurs.
long CDayOfYear::CalcNextOccurrance(long start, long from, long& next) const {
  TdDateType startDate, fromDate;
  if (!BeginDateSearch(start, from, next, startDate, fromDate)) return eNoOccurrence;
  if (m_MonthIndex < eJanuary || m_MonthIndex > eDecember) return eNoOccurrence;
  // The index counts from January = 0, while the calendar methods take months 1 to 12.
  const long month = m_MonthIndex + 1L;
  const long interval = CountingInterval();

  TdDateType candidate;
  // Only the years of start and from set the first try: start in 2020, from in 2021 and interval 2
  // give k = 2, so 2022.
  for (long k = RoundUpToInterval(fromDate.year - startDate.year); candidate < fromDate; k += interval) {
    const long year = startDate.year + 1904L + k;
    // As in the monthly rule, this ends the loop before the packed year can wrap.
    if (year > kLastTdYear) return eNoOccurrence;
    candidate = PackDate(year, month, DayInMonth(month, year));
    next = MidnightOn(candidate);
  }
  return candidate > static_cast<long>(m_EndDate) ? eNoOccurrence : eTableOk;
}

int CDayOfYear::operator==(const CDayOfYear& other) const {
  return CDayOfMonth::operator==(other) && m_MonthIndex == other.m_MonthIndex;
}

int CDayOfYear::Compare(CDayOfYear& other) const { return CDayOfYear::operator==(other); }

void CDayOfYear::SetMonthNum(eMonthIndex month) { m_MonthIndex = month; }

eMonthIndex CDayOfYear::GetMonthNum() const { return m_MonthIndex; }
