/*
 * Converts between a count of seconds and calendar fields, and writes moments as text. Getters and
 * formatting send m_time through a local or a UTC breakdown helper, while the constructor from
 * fields goes the other way through mktime. The fields are not kept, so each getter works them out
 * anew.
 */
#include "classlib/ctime.h"

#include <chrono>

namespace {

bool LocalBreakdown(std::int64_t t, struct tm* out) {
  const std::time_t tt = static_cast<std::time_t>(t);
#if defined(_WIN32)
  // The Windows call takes its arguments in the opposite order and returns an error code, 0 for
  // success; the POSIX one returns null on failure.
  return localtime_s(out, &tt) == 0;
#else
  return localtime_r(&tt, out) != nullptr;
#endif
}

bool GmtBreakdown(std::int64_t t, struct tm* out) {
  const std::time_t tt = static_cast<std::time_t>(t);
#if defined(_WIN32)
  return gmtime_s(out, &tt) == 0;
#else
  return gmtime_r(&tt, out) != nullptr;
#endif
}

int Field(std::int64_t t, int tm::*field, int offset) {
  struct tm parts {};
  // A failure gives plain 0 without the offset. For year, month, day and weekday that stands apart
  // from ordinary values, but an hour, minute or second of 0 is also a normal answer.
  if (!LocalBreakdown(t, &parts)) return 0;
  return parts.*field + offset;
}

CString FormatTm(const struct tm& parts, const char* pszFormat) {
  char buffer[256];
  // strftime returns 0 when the result and its terminator do not fit in the buffer, so a text of
  // 256 bytes or more comes out empty.
  const std::size_t n = std::strftime(buffer, sizeof buffer, pszFormat ? pszFormat : "", &parts);
  return CString(buffer, static_cast<int>(n));
}

}  // namespace

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  struct tm parts {};
  // struct tm counts years from 1900 and months from 0, so March 2024 goes in as 124 and 2. Field
  // adds the same offsets back.
  parts.tm_year = nYear - 1900;
  parts.tm_mon = nMonth - 1;
  parts.tm_mday = nDay;
  parts.tm_hour = nHour;
  parts.tm_min = nMin;
  parts.tm_sec = nSec;
  parts.tm_isdst = nDST;
  m_time = static_cast<std::int64_t>(std::mktime(&parts));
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
