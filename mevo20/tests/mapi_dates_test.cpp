// The Simple MAPI date text "YYYY/MM/DD HH:MM" (local time) and CTime.
#include <gtest/gtest.h>

#include <cstring>

#include "mapi_fixture.h"

namespace {

using MapiDates = MapiAdapterTest;

TEST_F(MapiDates, DateTextIsReadByItsFixedPositions) {
  struct Case {
    const char* text;
    CTime expected;
  } cases[] = {
      {"1997/03/05 09:07", CTime(857549220)},  // 08:07 UTC
      {"1997/13/05 10:30", CTime(881314200)},  // a month outside 1-12 is December
      {"1997/00/05 10:30", CTime(1997, 12, 5, 10, 30, 0)},
      {"2025/07/14 23:59:41 extra", CTime(2025, 7, 14, 23, 59, 0)},  // only the 16 positions count
      {"2025-07-14T08.05", CTime(2025, 7, 14, 8, 5, 0)},           // separators are never looked at
      {"1997/3/ 5  9: 7x", CTime(1997, 3, 5, 9, 7, 0)},            // each field as the C run-time reads a number
      {"1997/xx/05 10:30", CTime(1997, 12, 5, 10, 30, 0)},         // not a number: 0, so December
  };
  for (const Case& c : cases) {
    std::strcpy(m_adapter.m_szMailDate, c.text);
    CTime read(-5);
    m_adapter.GetMailTime(&read);
    EXPECT_EQ(read, c.expected) << c.text;
  }
}

TEST_F(MapiDates, DateTextShorterThanSixteenCharactersGivesNoDate) {
  for (const char* text : {"", "1997/03/05", "1997/03/05 10:3"}) {
    // What an earlier, longer text left behind the terminator is never read.
    std::strcpy(m_adapter.m_szMailDate, "2001/02/03 04:05");
    std::memcpy(m_adapter.m_szMailDate, text, std::strlen(text) + 1);
    CTime read(12345);
    m_adapter.GetMailTime(&read);
    EXPECT_EQ(read.GetTime(), 0) << '"' << text << '"';
  }
}

TEST_F(MapiDates, TimeIsWrittenAsLocalDateText) {
  struct Case {
    CTime time;
    const char* text;
  } cases[] = {
      {CTime(1997, 3, 5, 9, 7, 0), "1997/03/05 09:07"},
      {CTime(2025, 12, 31, 23, 59, 59), "2025/12/31 23:59"},
      {CTime(1719786600), "2024/07/01 00:30"},  // 22:30 UTC the day before, in summer time
      {CTime(0), ""},
  };
  for (const Case& c : cases) {
    std::strcpy(m_adapter.m_szMailDate, "stale");
    m_adapter.SetMailTime(&c.time);
    EXPECT_STREQ(m_adapter.m_szMailDate, c.text) << c.time.GetTime();
  }
  const CTime written(2024, 10, 27, 1, 45, 0);  // before the autumn change
  m_adapter.SetMailTime(&written);
  CTime back;
  m_adapter.GetMailTime(&back);
  EXPECT_EQ(back, written) << "what is written reads back to the same minute";
}

}  // namespace
