// CTime: a moment as seconds since 1970-01-01 00:00:00 UTC, broken down in
// local time (the zone named by TZ). CTimeSpan: a difference of two moments.
#pragma once
#include <cstdint>
#include <ctime>

#include "classlib/api.h"
#include "classlib/cstring.h"

class KD_CLASSLIB_API CTimeSpan {
 public:
  CTimeSpan() = default;
  explicit CTimeSpan(std::int64_t seconds) : m_timeSpan(seconds) {}
  CTimeSpan(long lDays, int nHours, int nMins, int nSecs)
      : m_timeSpan(((static_cast<std::int64_t>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs) {}

  std::int64_t GetDays() const { return m_timeSpan / (24 * 3600); }
  std::int64_t GetTotalHours() const { return m_timeSpan / 3600; }
  int GetHours() const { return static_cast<int>(GetTotalHours() - GetDays() * 24); }
  std::int64_t GetTotalMinutes() const { return m_timeSpan / 60; }
  int GetMinutes() const { return static_cast<int>(GetTotalMinutes() - GetTotalHours() * 60); }
  std::int64_t GetTotalSeconds() const { return m_timeSpan; }
  int GetSeconds() const { return static_cast<int>(GetTotalSeconds() - GetTotalMinutes() * 60); }

  friend bool operator==(CTimeSpan a, CTimeSpan b) { return a.m_timeSpan == b.m_timeSpan; }
  friend auto operator<=>(CTimeSpan a, CTimeSpan b) { return a.m_timeSpan <=> b.m_timeSpan; }
  friend CTimeSpan operator+(CTimeSpan a, CTimeSpan b) { return CTimeSpan(a.m_timeSpan + b.m_timeSpan); }
  friend CTimeSpan operator-(CTimeSpan a, CTimeSpan b) { return CTimeSpan(a.m_timeSpan - b.m_timeSpan); }

 private:
  std::int64_t m_timeSpan = 0;
};

class KD_CLASSLIB_API CTime {
 public:
  CTime() = default;
  CTime(std::int64_t time) : m_time(time) {}
  // From local fields, normalised as mktime does (month 13 is January of the
  // next year, day 0 the last day of the month before). nDST < 0 lets the
  // zone rules decide. A moment the host cannot represent gives -1.
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);

  static CTime GetCurrentTime();

  std::int64_t GetTime() const { return m_time; }
  int GetYear() const;
  int GetMonth() const;      // 1..12
  int GetDay() const;        // 1..31
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday .. 7 = Saturday

  // The local breakdown; false when the moment cannot be broken down.
  bool GetLocalTm(struct tm* ptm) const;
  bool GetGmtTm(struct tm* ptm) const;

  // strftime over the local (or UTC) breakdown.
  CString Format(const char* pszFormat) const;
  CString FormatGmt(const char* pszFormat) const;

  friend bool operator==(CTime a, CTime b) { return a.m_time == b.m_time; }
  friend auto operator<=>(CTime a, CTime b) { return a.m_time <=> b.m_time; }
  friend CTimeSpan operator-(CTime a, CTime b) { return CTimeSpan(a.m_time - b.m_time); }
  friend CTime operator+(CTime a, CTimeSpan s) { return CTime(a.m_time + s.GetTotalSeconds()); }
  friend CTime operator-(CTime a, CTimeSpan s) { return CTime(a.m_time - s.GetTotalSeconds()); }
  CTime& operator+=(CTimeSpan s) {
    m_time += s.GetTotalSeconds();
    return *this;
  }
  CTime& operator-=(CTimeSpan s) {
    m_time -= s.GetTotalSeconds();
    return *this;
  }

 private:
  std::int64_t m_time = 0;
};
