// Repeat rules: where each kind finds the next occurrence, how the end date
// and the handheld's last year bound it, and the rules' own settings.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/table_status.h"
#include "dates/date_rules.h"
#include "dates/day_rules.h"
#include "dates_support.h"

namespace {

using namespace ledra_test;

// Tests the repeat rules mainly through CalcNextOccurrance, which takes an event's start and a
// search moment and writes the date of the next occurrence. The fixture tests feed rows of start,
// search, result and date to Expect. Searches go by date, so the time of day plays no part, and a
// search before the start is answered from the start. A nonzero result means no usable occurrence,
// though a date may still be written. The later tests cover constructors, setters, day names and
// comparison, and need no fixture.
constexpr long kLater = 0x7FFFFFFF;  // an end date in 2038, past the handheld's years

// start carries the event's time of day, from is the moment searched from; next is checked even
// when result reports a failure.
struct Case {
  const char* what;
  long start, from;
  long result, next;
};

// A case for one of several rules of a test.
struct RuleCase {
  const CRepeateDayInfo& rule;
  Case c;
};

class RepeatRules : public ZoneTest {
 protected:
  static void Expect(const CRepeateDayInfo& rule, const Case& c) {
    // No row expects -1 as its date, so a call that leaves next unwritten is caught.
    long next = -1;
    EXPECT_EQ(rule.CalcNextOccurrance(c.start, c.from, next), c.result) << c.what;
    EXPECT_EQ(next, c.next) << c.what << ": " << Local(next) << " instead of " << Local(c.next);
  }
};

TEST_F(RepeatRules, DailyCountsWholeIntervalsFromTheStartDate) {
  // Occurrences from 2 June are 2, 5, 8 June and so on. Over the clock change, 28 to 31 March must
  // count as three dates: adding 3 * 86400 seconds to midnight would miss midnight by the changed
  // hour.
  const CDayName everyThird(eMonday, 3, maxDate());
  const Case cases[] = {
      {"the next third day", At(1997, 6, 2, 10), At(1997, 6, 3, 8), 0, At(1997, 6, 5)},
      {"on an occurrence day", At(1997, 6, 2, 10), At(1997, 6, 5, 23, 30), 0, At(1997, 6, 5)},
      {"before the start", At(1997, 6, 2, 10), At(1997, 5, 1), 0, At(1997, 6, 2)},
      {"over the clock change", At(1997, 3, 28, 10), At(1997, 3, 30, 12), 0, At(1997, 3, 31)},
      {"the last day", At(2031, 12, 1, 10), At(2031, 12, 30), 0, At(2031, 12, 31)},
  };
  for (const Case& c : cases) Expect(everyThird, c);

  // Past the handheld's last day the count stops at maxDate().
  const CDayName everyWeek(eMonday, 7, maxDate());
  // The weeks fall on 8, 15, 22 and 29 December, then on 5 January 2032, which is out of range.
  // The result stays 0 here, where the by-date rules below answer -2.
  Expect(everyWeek, {"past 2031", At(2031, 12, 1, 10), At(2031, 12, 30), 0, maxDate()});
  // The day index plays no part.
  const CDayName sunday(eSunday, 3, maxDate());
  Expect(sunday, {"day index", At(1997, 6, 2, 10), At(1997, 6, 3, 8), 0, At(1997, 6, 5)});
}

TEST_F(RepeatRules, WeeklyFindsMarkedDaysOfRepeatWeeks) {
  const unsigned char mondayThursday = 1 << eMonday | 1 << eThursday;
  // The start's week, Sunday 1 to Saturday 7 June, is a repeat week and the next begins on 15
  // June, so the marked days are 2, 5, 16 and 19 June. The week of 8 June is skipped.
  const CWeekly everyOtherWeek(mondayThursday, 2, maxDate());
  const long start = At(1997, 6, 2, 10);  // a Monday
  const Case cases[] = {
      {"Friday: on to the Monday of the next repeat week", start, At(1997, 6, 6), 0, At(1997, 6, 16)},
      {"in the week between", start, At(1997, 6, 10), 0, At(1997, 6, 16)},
      {"the start itself", start, At(1997, 6, 2, 12), 0, At(1997, 6, 2)},
      {"Tuesday: the Thursday of the same week", start, At(1997, 6, 3), 0, At(1997, 6, 5)},
      {"a later repeat week", start, At(1997, 6, 17), 0, At(1997, 6, 19)},
      {"before the start", start, At(1997, 5, 20), 0, At(1997, 6, 2)},
  };
  for (const Case& c : cases) Expect(everyOtherWeek, c);

  // Every third week on Sundays, starting on a Wednesday: the start's own
  // Sunday has passed, so the next is two weeks after the week's end.
  const CWeekly sundays(1 << eSunday, 3, maxDate());
  Expect(sundays, {"Sunday after a midweek start", At(1997, 6, 4, 9), At(1997, 6, 4, 9), 0, At(1997, 6, 22)});
}

TEST_F(RepeatRules, WeeklyWithNoDaysEndsAWeekOn) {
  const CWeekly none(0, 1, maxDate());
  // A mask of 0 has no day to stop at, so the answer is seven days after the search date: 10 June
  // gives 17 June at midnight. The end date still applies to that date, as the next rule shows.
  Expect(none, {"no days", At(1997, 6, 2, 10), At(1997, 6, 10, 15), 0, At(1997, 6, 17)});
  const CWeekly noneEndingSoon(0, 1, At(1997, 6, 12));
  Expect(noneEndingSoon, {"no days, ending first", At(1997, 6, 2, 10), At(1997, 6, 10, 15), eNoOccurrence,
                          At(1997, 6, 17)});
}

TEST_F(RepeatRules, MonthlyByDayFindsTheNthWeekdayOfRepeatMonths) {
  // eLastWeek means the month's final such weekday, be it the fourth or the fifth: 28 February
  // 1997 is the fourth Friday, 31 January the fifth.
  const CDayOfMonth lastFriday(eLastWeek, eFriday, 1, maxDate());
  const CDayOfMonth secondTuesday(eSecondWeek, eTuesday, 1, maxDate());
  const CDayOfMonth secondTuesdayBimonthly(eSecondWeek, eTuesday, 2, maxDate());
  const CDayOfMonth lastMonday(eLastWeek, eMonday, 1, maxDate());
  // After 12 December 2031 the next second Friday lies in 2032. The row expects eNoOccurrence with
  // 12 December in next, a date before the search, so next must not be used without looking at the
  // result.
  const CDayOfMonth secondFriday(eSecondWeek, eFriday, 1, maxDate());
  const RuleCase cases[] = {
      {lastFriday, {"last Friday of February", At(1997, 1, 31, 9), At(1997, 2, 1), 0, At(1997, 2, 28)}},
      {lastFriday, {"last Friday of March", At(1997, 1, 31, 9), At(1997, 3, 1), 0, At(1997, 3, 28)}},
      {lastFriday, {"the start itself", At(1997, 1, 31, 9), At(1997, 1, 31, 12), 0, At(1997, 1, 31)}},
      {lastMonday, {"a month with five Mondays", At(1997, 6, 30, 9), At(1997, 6, 1), 0, At(1997, 6, 30)}},
      {secondTuesday, {"this month's", At(1997, 1, 14, 9), At(1997, 6, 5), 0, At(1997, 6, 10)}},
      {secondTuesday, {"next month's", At(1997, 1, 14, 9), At(1997, 6, 11), 0, At(1997, 7, 8)}},
      {secondTuesdayBimonthly, {"every other month", At(1997, 1, 14, 9), At(1997, 2, 1), 0, At(1997, 3, 11)}},
      {secondFriday, {"past 2031", At(2031, 11, 14, 9), At(2031, 12, 20), eNoOccurrence, At(2031, 12, 12)}},
  };
  for (const auto& c : cases) Expect(c.rule, c.c);
}

TEST_F(RepeatRules, MonthlyByDateKeepsToTheMonthsLength) {
  // Day 31 falls back to the last day of a shorter month: 28 February 1997, 29 February 2000, 30
  // April 1997.
  const CDateOfMonth on31st(31, 1, maxDate());
  const CDateOfMonth on15th(15, 1, maxDate());
  const CDateOfMonth on15thQuarterly(15, 3, maxDate());
  const CDateOfMonth on15thByDefault(15, 0, maxDate());  // interval 0 counts as 1
  // Twelve months after June 2031 is June 2032, past the packed calendar. The result -2 tells that
  // the 1970 date beside it is no occurrence.
  const CDateOfMonth yearlyOn15th(15, 12, maxDate());
  const RuleCase cases[] = {
      {on31st, {"April has 30 days", At(1997, 1, 31, 9), At(1997, 4, 1), 0, At(1997, 4, 30)}},
      {on31st, {"February", At(1997, 1, 31, 9), At(1997, 2, 1), 0, At(1997, 2, 28)}},
      {on31st, {"a leap February", At(2000, 1, 31, 9), At(2000, 2, 1), 0, At(2000, 2, 29)}},
      {on15th, {"on the day", At(1997, 1, 15, 9), At(1997, 3, 15, 20), 0, At(1997, 3, 15)}},
      {on15th, {"the day after", At(1997, 1, 15, 9), At(1997, 3, 16), 0, At(1997, 4, 15)}},
      {on15thQuarterly, {"between repeat months", At(1997, 1, 15, 9), At(1997, 2, 20), 0, At(1997, 4, 15)}},
      {on15thQuarterly, {"past the day of a repeat month", At(1997, 1, 15, 9), At(1997, 4, 16), 0, At(1997, 7, 15)}},
      {on15thByDefault, {"interval 0", At(1997, 1, 15, 9), At(1997, 3, 16), 0, At(1997, 4, 15)}},
      // 2032 wraps to the packed year 1904, which builds a 1970 date.
      {yearlyOn15th, {"past 2031", At(2031, 6, 15, 9), At(2031, 7, 1), -2, At(1970, 6, 15)}},
  };
  for (const auto& c : cases) Expect(c.rule, c.c);
}

TEST_F(RepeatRules, YearlyByDateRepeatsTheStartsAnniversary) {
  // Month and day come from the event's start, not from the rule's 1 January: every other year
  // from 10 March 1997 gives 1999 and 2001.
  const CDateOfYear everyOtherYear(eJanuary, 1, 2, maxDate());
  // A start on 29 February gives 28 February in 2001 but 29 February again in 2004, so the day
  // must come from the start each time and not from a shortened year.
  const CDateOfYear yearly(eJanuary, 1, 1, maxDate());
  const CDateOfYear ownDateIgnored(eDecember, 5, 1, maxDate());
  const RuleCase cases[] = {
      {everyOtherYear, {"between repeat years", At(1997, 3, 10, 9), At(1998, 6, 1), 0, At(1999, 3, 10)}},
      {everyOtherYear, {"past the day in a repeat year", At(1997, 3, 10, 9), At(1999, 6, 1), 0, At(2001, 3, 10)}},
      {everyOtherYear, {"on the day", At(1997, 3, 10, 9), At(1999, 3, 10, 18), 0, At(1999, 3, 10)}},
      {yearly, {"29 February in a common year", At(2000, 2, 29, 9), At(2001, 1, 1), 0, At(2001, 2, 28)}},
      {yearly, {"29 February in a leap year", At(2000, 2, 29, 9), At(2003, 3, 1), 0, At(2004, 2, 29)}},
      {ownDateIgnored, {"the rule's own date", At(1997, 3, 10, 9), At(1997, 4, 1), 0, At(1998, 3, 10)}},
      {yearly, {"past 2031", At(2030, 5, 1, 9), At(2031, 6, 1), -2, At(1970, 5, 1)}},
  };
  for (const auto& c : cases) Expect(c.rule, c.c);
}

TEST_F(RepeatRules, DailyReportsFromPastTheHandheldsYears) {
  // The end date lies beyond 2031, the search date too: counting stops at
  // the packed calendar's end, which lies before the search date.
  const CDayName daily(eMonday, 1, kLater);
  // With maxDate() as end date this search would simply lie past the end and give eNoOccurrence;
  // kLater lets it reach the limit of the packed calendar.
  Expect(daily, {"search in 2033", At(2031, 12, 1, 10), At(2033, 1, 1), -2, At(2031, 12, 1)});
}

// Every kind of rule treats its end date the same way: by date, the end date
// itself included.
TEST_F(RepeatRules, TheEndDateBoundsEveryKindByDate) {
  const long start = At(1997, 6, 2, 10);  // Monday, first in the month
  const long next = At(1997, 7, 2);        // each rule's occurrence after June
  // The arguments make all but the yearly-by-date rule reach Wednesday 2 July 1997: it is 30 days
  // after 2 June, the first Wednesday of July and the 2nd of the month.
  std::unique_ptr<CRepeateDayInfo> rules[] = {
      std::make_unique<CDayName>(eMonday, 30),
      std::make_unique<CWeekly>(1 << eWednesday, 1),
      std::make_unique<CDayOfMonth>(eFirstWeek, eWednesday, 1),
      std::make_unique<CDateOfMonth>(2, 1),
      std::make_unique<CDateOfYear>(eJanuary, 1, 1),
      std::make_unique<CDayOfYear>(eJuly, eFirstWeek, eWednesday, 1),
  };
  // The yearly rule's occurrence after its start is a year later.
  auto nextOf = [&](const CRepeateDayInfo& rule) {
    return rule.GetMyBrand() == eRepeatYearlyByDate ? At(1998, 6, 2) : next;
  };
  for (auto& rule : rules) {
    SCOPED_TRACE(rule->GetRuntimeClass()->m_lpszClassName);
    const long expected = nextOf(*rule);
    // For the 2 July rules this is 1 July, 12:00. In the second check the end date is 23:59:59 of
    // that same day, so the search is still within it and only the occurrence comes too late.
    const long from = expected - 12 * 3600;  // the day before, at noon
    long found = -1;
    rule->SetEndDate(expected + 23 * 3600);  // late on the occurrence's day
    EXPECT_EQ(rule->CalcNextOccurrance(start, from, found), 0);
    EXPECT_EQ(found, expected);
    rule->SetEndDate(expected - 1);  // the last second of the day before
    EXPECT_EQ(rule->CalcNextOccurrance(start, from, found), eNoOccurrence);
    EXPECT_EQ(found, expected);  // still told
    // Now the search day itself lies past the end, and the date is set to 0 instead of being told.
    rule->SetEndDate(from - 24 * 3600);  // the day before the search
    EXPECT_EQ(rule->CalcNextOccurrance(start, from, found), eNoOccurrence);
    EXPECT_EQ(found, 0);
    rule->SetEndDate(-1);  // not set yet: nothing occurs
    EXPECT_EQ(rule->CalcNextOccurrance(start, from, found), eNoOccurrence);
  }
}

TEST_F(RepeatRules, IntervalsBelowOneCountAsOne) {
  // The values come in through the constructors because SetInterval refuses them. Taken as they
  // are, a step of 0 would stay at the start for ever and -4 would go backwards.
  CDayName daily(eMonday, 0, maxDate());
  CWeekly weekly(1 << eFriday, -4, maxDate());
  CDayOfMonth monthly(eFirstWeek, eMonday, 0, maxDate());
  CDateOfYear yearly(eJanuary, 1, 0, maxDate());
  const long start = At(1997, 6, 2, 10), from = At(1997, 6, 10);
  const RuleCase cases[] = {
      {daily, {"daily", start, from, 0, At(1997, 6, 10)}},
      {weekly, {"weekly", start, from, 0, At(1997, 6, 13)}},
      {monthly, {"monthly", start, from, 0, At(1997, 7, 7)}},
      {yearly, {"yearly", start, from, 0, At(1998, 6, 2)}},
  };
  for (const auto& c : cases) Expect(c.rule, c.c);
}

TEST_F(RepeatRules, TheBaseNeverRepeats) {
  const CRepeateDayInfo base;
  long next = -1;
  EXPECT_EQ(base.CalcNextOccurrance(At(1997, 6, 2), At(1997, 6, 3), next), -1);
}

TEST(RepeatRuleSettings, ConstructorsSetBrandAndDefaults) {
  const struct {
    std::unique_ptr<CRepeateDayInfo> rule;
    eRepeateBrand brand;
    int interval;
  } cases[] = {
      {std::make_unique<CRepeateDayInfo>(), eRepeatNone, 0},
      {std::make_unique<CDayName>(), eRepeatDaily, 1},
      {std::make_unique<CWeekly>(), eRepeatWeekly, 1},
      {std::make_unique<CDayOfMonth>(), eRepeatMonthlyByDay, 1},
      {std::make_unique<CDateOfMonth>(), eRepeatMonthlyByDate, 0},
      {std::make_unique<CDateOfYear>(), eRepeatYearlyByDate, 0},
      {std::make_unique<CDayOfYear>(), eRepeatYearlyByDay, 1},
  };
  // An end date of -1 means not set, and such a rule finds nothing, so a default-built rule needs
  // SetEndDate before it can repeat.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rule->GetRuntimeClass()->m_lpszClassName);
    EXPECT_EQ(c.rule->GetMyBrand(), c.brand);
    EXPECT_EQ(c.rule->GetInterval(), c.interval);
    EXPECT_EQ(c.rule->GetEndDate(), -1);
    EXPECT_EQ(c.rule->GetFirstDayOfWeek(), eSunday);
  }
  EXPECT_EQ(CDayName().GetDayIndex(), eMonday);
  EXPECT_EQ(CWeekly().GetWeekDays(), 1 << eMonday);
  EXPECT_EQ(CWeekly().GetDayIndex(), eMonday);
  EXPECT_EQ(CDayOfMonth().GetWeekNum(), eFirstWeek);
  EXPECT_EQ(CDayOfYear().GetMonthNum(), eJanuary);
  EXPECT_EQ(CDateOfMonth().GetDayNumber(), 1);
  // A constructor has no older value to keep, so a day outside 1 to 31 becomes 1; SetDayNumber
  // refuses it and keeps the day it had.
  EXPECT_EQ(CDateOfMonth(32).GetDayNumber(), 1);
  EXPECT_EQ(CDateOfMonth(0).GetDayNumber(), 1);
  EXPECT_EQ(CDateOfMonth(31).GetDayNumber(), 31);
  EXPECT_EQ(CDateOfYear(eMay, 40).GetDayNumber(), 1);
}

TEST(RepeatRuleSettings, RefusedValuesLeaveTheOldOne) {
  // Both tables run in order on this one rule: kept is what the rows so far have left, so moving a
  // row changes the expected values. Allowed are intervals 1 to 99 and days 1 to 31.
  CDateOfMonth rule(10, 5);
  const struct {
    int interval, result, kept;
  } intervals[] = {{0, -1, 5}, {1, 0, 1}, {99, 0, 99}, {100, -1, 99}, {-3, -1, 99}};
  for (const auto& c : intervals) {
    EXPECT_EQ(rule.SetInterval(c.interval), c.result) << c.interval;
    EXPECT_EQ(rule.GetInterval(), c.kept) << c.interval;
  }
  const struct {
    int day, result, kept;
  } days[] = {{0, -1, 10}, {31, 0, 31}, {32, -1, 31}, {1, 0, 1}, {-1, -1, 1}};
  for (const auto& c : days) {
    EXPECT_EQ(rule.SetDayNumber(c.day), c.result) << c.day;
    EXPECT_EQ(rule.GetDayNumber(), c.kept) << c.day;
  }
}

TEST(RepeatRuleSettings, WeekdayMaskTakesSevenBitsOnly) {
  CWeekly weekly;
  const struct {
    // A mask with bit 7 is refused whole, not trimmed: 0x90 leaves 0x41 standing instead of
    // becoming 0x10. A mask of 0 is accepted.
    unsigned char mask, kept;
  } masks[] = {{0x7F, 0x7F}, {0x80, 0x7F}, {0xFF, 0x7F}, {0x00, 0x00}, {0x41, 0x41}, {0x90, 0x41}};
  for (const auto& c : masks) {
    weekly.SetWeekDays(c.mask);
    EXPECT_EQ(weekly.GetWeekDays(), c.kept) << int(c.mask);
  }
}

TEST(RepeatRuleSettings, DaySettersAddClearOrSetTheOnlyDay) {
  using Setter = void (CWeekly::*)(int, int);
  // Order matters: the index in this table is the day's bit in the mask, Sunday 0 to Saturday 6.
  const Setter setters[] = {&CWeekly::SetSunday,   &CWeekly::SetMonday, &CWeekly::SetTuesday, &CWeekly::SetWednesday,
                            &CWeekly::SetThursday, &CWeekly::SetFriday, &CWeekly::SetSaturday};
  for (int day = 0; day < 7; ++day) {
    const auto bit = static_cast<unsigned char>(1 << day);
    // 0x22 is Monday and Friday. Wednesday, bit 0x08, gives 0x2A when added, 0x22 when cleared and
    // 0x08 when set alone. Clearing leaves the other days even though the second argument is 1.
    CWeekly weekly(0x22);
    (weekly.*setters[day])(1, 0);
    EXPECT_EQ(weekly.GetWeekDays(), 0x22 | bit) << "add " << day;
    (weekly.*setters[day])(0, 1);
    EXPECT_EQ(weekly.GetWeekDays(), 0x22 & ~bit) << "clear " << day;
    (weekly.*setters[day])(1, 1);
    EXPECT_EQ(weekly.GetWeekDays(), bit) << "only " << day;
  }
}

TEST(RepeatRuleSettings, DayNamesAreEnglishAndShared) {
  const std::int32_t before = CDayName::m_UseCount;
  {
    CWeekly weekly;
    CDayOfYear yearly;
    CDayName copy(weekly);
    // Subclass objects and copies count too; a copy that went uncounted would let the shared names
    // go too early.
    EXPECT_EQ(CDayName::m_UseCount, before + 3);
    const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int day = 0; day < 7; ++day) {
      CString name;
      EXPECT_EQ(yearly.GetDayName(static_cast<eDayIndex>(day), name), 0);
      EXPECT_EQ(name, names[day]);
    }
    CString name = "unchanged";
    EXPECT_EQ(weekly.GetDayName(static_cast<eDayIndex>(7), name), -1);
    EXPECT_EQ(weekly.GetDayName(static_cast<eDayIndex>(-1), name), -1);
    EXPECT_EQ(name, "unchanged");
    copy.SetCurrentDayIndex(eThursday);
    EXPECT_EQ(copy.GetCurrentDayName(name), 0);
    EXPECT_EQ(name, "Thursday");
  }
  EXPECT_EQ(CDayName::m_UseCount, before);
  // The names go with the last object, so they can be checked for null only if none was alive
  // before the test.
  if (before == 0) {
    EXPECT_TRUE(CDayName::m_Names == nullptr);
  }
}

TEST(RepeatRuleSettings, EqualityCoversEveryMemberOfTheClassAndItsBases) {
  // The arguments are month, week, day, interval, end date and first day of the week. A change
  // below must differ from the value here, or its row proves nothing.
  const CDayOfYear base(eMay, eThirdWeek, eFriday, 4, 123456, eMonday);
  const struct {
    const char* what;
    void (*change)(CDayOfYear&);
  } changes[] = {
      {"interval", [](CDayOfYear& r) { r.SetInterval(5); }},
      {"end date", [](CDayOfYear& r) { r.SetEndDate(123457); }},
      {"first day of week", [](CDayOfYear& r) { r.SetFirstDayOfWeek(eSunday); }},
      {"day index", [](CDayOfYear& r) { r.SetCurrentDayIndex(eSaturday); }},
      {"week", [](CDayOfYear& r) { r.SetWeekNum(eLastWeek); }},
      {"month", [](CDayOfYear& r) { r.SetMonthNum(eJune); }},
  };
  CDayOfYear same(base);
  // Rules answer 1 when equal and 0 when not, the reverse of a repeat field's Compare, which gives
  // 0 for equal.
  EXPECT_EQ(same == base, 1);
  EXPECT_EQ(same.Compare(same), 1);
  for (const auto& c : changes) {
    CDayOfYear other(base);
    c.change(other);
    EXPECT_EQ(other == base, 0) << c.what;
    EXPECT_EQ(other.Compare(same), 0) << c.what;
  }

  const CDateOfYear date(eMay, 12, 3, 99);
  CDateOfYear otherDay(date), otherMonth(date);
  otherDay.SetDayNumber(13);
  otherMonth.SetMonthIndex(eJune);
  EXPECT_EQ(CDateOfYear(date) == date, 1);
  EXPECT_EQ(otherDay == date, 0);
  EXPECT_EQ(otherMonth == date, 0);

  CWeekly weekly(0x03), otherDays(0x07);
  EXPECT_EQ(weekly == CWeekly(0x03), 1);
  EXPECT_EQ(weekly == otherDays, 0);
  EXPECT_EQ(weekly.Compare(otherDays), 0);
}

}  // namespace
