// VIM's packed dates and times: year << 16 | month << 8 | day, and
// hour << 24 | minute << 16 | second << 8, in local time.
#include <gtest/gtest.h>

#include "store_fixtures.h"
#include "vim_fixture.h"

namespace {

struct DateCase {
  DWORD dwDate;
  DWORD dwTime;
  std::int64_t time;
};

// Madrid time: CET (UTC+1) in winter, CEST (UTC+2) in summer.
constexpr DateCase kBothWays[] = {
    {0x07CD0305, 0x0A1E0000, 857554200},    // 5 March 1997, 10:30:00
    {0x07E90701, 0x0C000500, 1751364005},   // 1 July 2025, 12:00:05 (summer time)
    {0x07B20101, 0x01000100, 1},            // the first second after 1970 began
    {0x07F60113, 0x040E0700, 0x7FFFFFFF},   // the last second a 32-bit time holds
};

TEST(VimDates, PackedDatesReadAsLocalTime) {
  TimeZoneGuard zone("Europe/Madrid");
  CTestVim adapter;
  for (const DateCase& c : kBothWays) {
    adapter.m_dwVimDate = c.dwDate;
    adapter.m_dwVimTime = c.dwTime;
    CTime time;
    adapter.GetMailTime(&time);
    EXPECT_EQ(time.GetTime(), c.time) << std::hex << c.dwDate << " " << c.dwTime;
  }
  const struct {
    DWORD dwDate, dwTime;
    std::int64_t time;
  } oneWay[] = {
      {0x07CD0305, 0xFFFFFFFF, 857516400},  // no time: midnight
      {0xFFFFFFFF, 0x0A1E0000, 0},          // no date: no time either
      {0, 0, 0},                            // what SetMailTime writes for no date
  };
  for (const auto& c : oneWay) {
    adapter.m_dwVimDate = c.dwDate;
    adapter.m_dwVimTime = c.dwTime;
    CTime time(123);
    adapter.GetMailTime(&time);
    EXPECT_EQ(time.GetTime(), c.time) << std::hex << c.dwDate << " " << c.dwTime;
  }
}

TEST(VimDates, MomentsArePackedInLocalTime) {
  TimeZoneGuard zone("Europe/Madrid");
  CTestVim adapter;
  for (const DateCase& c : kBothWays) {
    const CTime time(c.time);
    adapter.SetMailTime(&time);
    EXPECT_EQ(adapter.m_dwVimDate, c.dwDate) << c.time;
    EXPECT_EQ(adapter.m_dwVimTime, c.dwTime) << c.time;
  }
  const CTime none(0);
  adapter.SetMailTime(&none);
  EXPECT_EQ(adapter.m_dwVimDate, 0u);
  EXPECT_EQ(adapter.m_dwVimTime, 0u);
  CTime back(99);
  adapter.GetMailTime(&back);
  EXPECT_EQ(back.GetTime(), 0) << "no date reads back as no date";
}

}  // namespace
