// The dates part of the shared library as an outside program sees it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "dates/td_date.h"

namespace {

class SharedLibraryDates : public ::testing::Test {
 protected:
  SharedLibraryDates() {
    const char* old = std::getenv("TZ");
    if (old) m_oldZone = old;
    m_hadZone = old != nullptr;
    setenv("TZ", "UTC", 1);
    tzset();
  }
  ~SharedLibraryDates() override {
    if (m_hadZone)
      setenv("TZ", m_oldZone.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool m_hadZone = false;
  std::string m_oldZone;
};

TEST_F(SharedLibraryDates, MaxDateAndPackedDatesAreExported) {
  EXPECT_EQ(maxDate(), 1956527999L);  // 2031-12-31 23:59:59 UTC
  TdDateType last;
  last = maxDate();
  EXPECT_EQ(last.year, 127);
  EXPECT_TRUE(last == maxDate());
  EXPECT_TRUE(TdDateType() < last);
}

}  // namespace
