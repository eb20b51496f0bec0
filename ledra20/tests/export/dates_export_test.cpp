// The dates part of the shared library as an outside program sees it.
#include <gtest/gtest.h>

#include <memory>

#include "dates/repeat_field.h"
#include "dates/td_date.h"
#include "test_support/time_zone.h"

namespace {

// Uses the packed dates, the last moment and the rule classes through the shared library. The
// guard member sets UTC before a test body runs, so the expected second counts do not depend on
// the machine's own zone. Rules are created by name or handed to a field, which then gives out the
// rule that calculates.
class SharedLibraryDates : public ::testing::Test {
 protected:
  TimeZoneGuard m_zone{"UTC"};
};

TEST_F(SharedLibraryDates, MaxDateAndPackedDatesAreExported) {
  EXPECT_EQ(maxDate(), 1956527999L);  // 2031-12-31 23:59:59 UTC
  TdDateType last;
  last = maxDate();
  EXPECT_EQ(last.year, 127);
  EXPECT_TRUE(last == maxDate());
  EXPECT_TRUE(TdDateType() < last);
}

TEST_F(SharedLibraryDates, RuleClassesAreCreatedByNameAndCalculate) {
  const char* names[] = {"CRepeateDayInfo", "CDayName", "CWeekly", "CDayOfMonth", "CDayOfYear", "CDateOfMonth",
                         "CDateOfYear", "CRepeateEvtField"};
  for (const char* name : names) {
    const CRuntimeClass* found = CRuntimeClass::FromName(name);
    ASSERT_NE(found, nullptr) << name;
    EXPECT_EQ(found->m_wSchema, 1u) << name;
    std::unique_ptr<CObject> object(found->CreateObject());
    EXPECT_TRUE(object->IsKindOf(RUNTIME_CLASS(CRepeateDayInfo)) || object->IsKindOf(RUNTIME_CLASS(CBaseField)));
  }

  CRepeateEvtField field;
  // The weekdays are a bit mask, one bit per day, so several days could be joined with an or.
  ASSERT_EQ(field.SetRepWeekly(CWeekly(1 << eFriday, 1, maxDate())), 0);
  const CRepeateDayInfo* rule = nullptr;
  ASSERT_EQ(field.GetRepeateInfo(rule), 0);
  long next = 0;
  // From Monday 1997-06-02 10:00 UTC on: Friday 1997-06-06.
  EXPECT_EQ(rule->CalcNextOccurrance(865245600L, 865245600L, next), 0);
  // The result is Friday's midnight, without the 10:00 of the start: 309600 seconds later, or 3
  // days and 14 hours.
  EXPECT_EQ(next, 865555200L);
}

}  // namespace
