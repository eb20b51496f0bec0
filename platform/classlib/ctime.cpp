/*
 * Converts between a count of seconds since 1970 in UTC and calendar fields in local time or UTC.
 * The build picks one of two sets of the same helpers, LocalBreakdown, GmtBreakdown and MakeTime:
 * one over the Windows system calls, the other over the C run-time. The code after them works with
 * either set. The field constructor goes through MakeTime once, while the getters and the
 * formatters break m_time down afresh on each call. A breakdown that fails shows as 0, an empty
 * text or false, depending on the caller.
 */
#include "classlib/ctime.h"

#include <chrono>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

#if defined(_WIN32)
// The C run-time of Windows converts no time before 1970, and the handheld's
// dates begin in 1904: times are converted by the system's own functions,
// which reach back to 1601, in the system's time zone.
constexpr std::int64_t kSecondsFrom1601To1970 = 11644473600;
constexpr std::int64_t kTicksPerSecond = 10000000;

bool ToSystemTime(std::int64_t t, SYSTEMTIME* out) {
  // Keeps the sum below from going negative, which the unsigned cast would turn into a huge tick
  // count. The lowest t accepted, -11644473600, gives tick 0.
  if (t < -kSecondsFrom1601To1970) return false;
  // FILETIME counts 100-nanosecond ticks from 1601, so t = 0 becomes 116444736000000000.
  const std::uint64_t ticks = static_cast<std::uint64_t>(t + kSecondsFrom1601To1970) * kTicksPerSecond;
  FILETIME ft{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  return FileTimeToSystemTime(&ft, out);
}

bool FromSystemTime(const SYSTEMTIME& st, std::int64_t* t) {
  FILETIME ft;
  if (!SystemTimeToFileTime(&st, &ft)) return false;
  // The two halves are joined by shifts because FILETIME is only aligned for 32-bit access. The
  // division that follows drops any part of a second.
  const std::uint64_t ticks = (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
  *t = static_cast<std::int64_t>(ticks / kTicksPerSecond) - kSecondsFrom1601To1970;
  return true;
}

void Fill(const SYSTEMTIME& st, bool dst, struct tm* out) {
  using namespace std::chrono;
  const year_month_day date{year{st.wYear}, month{st.wMonth}, day{st.wDay}};
  *out = {};
  out->tm_year = st.wYear - 1900;
  out->tm_mon = st.wMonth - 1;
  out->tm_mday = st.wDay;
  out->tm_hour = st.wHour;
  out->tm_min = st.wMinute;
  out->tm_sec = st.wSecond;
  out->tm_wday = st.wDayOfWeek;
  // Days since 1 January, counted from 0: 1 March 2024 gives 31 + 29 = 60.
  out->tm_yday = static_cast<int>((sys_days{date} - sys_days{year_month_day{date.year(), January, day{1}}}).count());
  out->tm_isdst = dst ? 1 : 0;
}

bool LocalBreakdown(std::int64_t t, struct tm* out) {
  SYSTEMTIME utc, local;
  std::int64_t localSeconds = 0;
  TIME_ZONE_INFORMATION zone{};
  // The local fields are turned back into seconds as if they were UTC, so localSeconds - t is the
  // offset from UTC in force at t. Windows biases have the opposite sign: with Bias -60 and
  // StandardBias 0, an offset of 60 minutes is standard time and 120 is summer time.
  if (!ToSystemTime(t, &utc) || !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local) ||
      !FromSystemTime(local, &localSeconds) || GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID)
    return false;
  // Summer time: the clock is further ahead of UTC than the zone's standard.
  Fill(local, (localSeconds - t) / 60 != -static_cast<std::int64_t>(zone.Bias + zone.StandardBias), out);
  return true;
}

bool GmtBreakdown(std::int64_t t, struct tm* out) {
  SYSTEMTIME utc;
  if (!ToSystemTime(t, &utc)) return false;
  Fill(utc, false, out);
  return true;
}

// mktime's work: fields out of their range carry into the next (day 32 is
// the next month's first), and the local time becomes UTC by the system's
// rules for that date. -1 when the date cannot be converted.
std::int64_t MakeTime(const struct tm& parts) {
  using namespace std::chrono;
  const int months = parts.tm_mon;
  // Division rounded down, so that the month left over is 0 to 11 for negative input too: -1 gives
  // carry -1 and December, 12 gives carry 1 and January.
  const int carry = months >= 0 ? months / 12 : -((11 - months) / 12);
  const year_month_day first{year{parts.tm_year + 1900 + carry}, month{static_cast<unsigned>(months - carry * 12 + 1)},
                             day{1}};
  // Days are added to the first of the month as a plain number, so day 0 lands on the last day of
  // the month before, and 25 hours run into the next day.
  const std::int64_t localSeconds = (sys_days{first}.time_since_epoch().count() + parts.tm_mday - 1) * 86400LL +
                                    parts.tm_hour * 3600LL + parts.tm_min * 60LL + parts.tm_sec;
  SYSTEMTIME local, utc;
  std::int64_t t = 0;
  if (!ToSystemTime(localSeconds, &local) || !TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc) ||
      !FromSystemTime(utc, &t))
    return -1;
  return t;
}
#else
bool LocalBreakdown(std::int64_t t, struct tm* out) {
  const std::time_t tt = static_cast<std::time_t>(t);
  return localtime_r(&tt, out) != nullptr;
}

bool GmtBreakdown(std::int64_t t, struct tm* out) {
  const std::time_t tt = static_cast<std::time_t>(t);
  return gmtime_r(&tt, out) != nullptr;
}

// Taken by value because mktime rewrites its argument with the normalised fields.
std::int64_t MakeTime(struct tm parts) { return static_cast<std::int64_t>(std::mktime(&parts)); }
#endif

// Breaks t down in local time and reads the one field that the member pointer names. The offset
// turns the tm base into the caller's: tm_year 124 with 1900 gives 2024. A failure gives plain 0,
// without the offset.
int Field(std::int64_t t, int tm::*field, int offset) {
  struct tm parts {};
  if (!LocalBreakdown(t, &parts)) return 0;
  return parts.*field + offset;
}

CString FormatTm(const struct tm& parts, const char* pszFormat) {
  char buffer[256];
  // strftime returns 0 when the text and its terminator do not fit in the buffer, and the contents
  // are then unspecified. Passing n as the length makes that case an empty text.
  const std::size_t n = std::strftime(buffer, sizeof buffer, pszFormat ? pszFormat : "", &parts);
  return CString(buffer, static_cast<int>(n));
}

}  // namespace

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  struct tm parts {};
  parts.tm_year = nYear - 1900;
  parts.tm_mon = nMonth - 1;
  parts.tm_mday = nDay;
  parts.tm_hour = nHour;
  parts.tm_min = nMin;
  parts.tm_sec = nSec;
  parts.tm_isdst = nDST;
  m_time = MakeTime(parts);
}

CTime CTime::GetCurrentTime() {
  return CTime(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count());
}

int CTime::GetYear() const { return Field(m_time, &tm::tm_year, 1900); }
int CTime::GetMonth() const { return Field(m_time, &tm::tm_mon, 1); }
int CTime::GetDay() const { return Field(m_time, &tm::tm_mday, 0); }
int CTime::GetHour() const { return Field(m_time, &tm::tm_hour, 0); }
int CTime::GetMinute() const { return Field(m_time, &tm::tm_min, 0); }
int CTime::GetSecond() const { return Field(m_time, &tm::tm_sec, 0); }
int CTime::GetDayOfWeek() const { return Field(m_time, &tm::tm_wday, 1); }

bool CTime::GetLocalTm(struct tm* ptm) const { return ptm && LocalBreakdown(m_time, ptm); }
bool CTime::GetGmtTm(struct tm* ptm) const { return ptm && GmtBreakdown(m_time, ptm); }

CString CTime::Format(const char* pszFormat) const {
  struct tm parts {};
  if (!LocalBreakdown(m_time, &parts)) return CString();
  return FormatTm(parts, pszFormat);
}

CString CTime::FormatGmt(const char* pszFormat) const {
  struct tm parts {};
  if (!GmtBreakdown(m_time, &parts)) return CString();
  return FormatTm(parts, pszFormat);
}
