// Repeat rules against the calendar: for every search day of a stretch, the
// rule's next occurrence must be the first day on or after the search (and
// the start) that a plain day-by-day walk of the Gregorian calendar marks
// for the rule. The walk uses the standard library's calendar only, never the
// rules' own arithmetic.
#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "core/table_status.h"
#include "dates/date_rules.h"
#include "dates/day_rules.h"
#include "dates_support.h"
#include "tables/datebook_iterator.h"

namespace {

using namespace std::chrono;
using namespace ledra_test;

const year_month_day kLastHandheldDay{year{2031}, December, day{31}};

long MidnightOf(const year_month_day& date) {
  return At(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
            static_cast<int>(static_cast<unsigned>(date.day())));
}

unsigned LastDayOf(const year_month_day& date) {
  return static_cast<unsigned>(year_month_day_last(date.year(), month_day_last(date.month())).day());
}

int MonthsBetween(const year_month_day& a, const year_month_day& b) {
  return (static_cast<int>(b.year()) - static_cast<int>(a.year())) * 12 +
         static_cast<int>(static_cast<unsigned>(b.month())) - static_cast<int>(static_cast<unsigned>(a.month()));
}

// The first to fourth (0-3) or last (4) given weekday of a date's month.
bool IsNthWeekday(const year_month_day& date, weekday wanted, int week) {
  if (weekday(sys_days(date)) != wanted) return false;
  const unsigned d = static_cast<unsigned>(date.day());
  return week == eLastWeek ? d + 7 > LastDayOf(date) : static_cast<int>((d - 1) / 7) == week;
}

// A rule as the calendar sees it: whether it falls on a day, for an event
// that starts on a day.
using FallsOn = std::function<bool(const year_month_day& startDay, const year_month_day& day)>;

FallsOn MonthlyOnDay(unsigned number, int interval) {
  return [=](const year_month_day& s, const year_month_day& d) {
    return MonthsBetween(s, d) % interval == 0 && static_cast<unsigned>(d.day()) == std::min(number, LastDayOf(d));
  };
}

FallsOn YearlyOnWeekday(month m, int week, weekday wd, int interval) {
  return [=](const year_month_day& s, const year_month_day& d) {
    return (static_cast<int>(d.year()) - static_cast<int>(s.year())) % interval == 0 && d.month() == m &&
           IsNthWeekday(d, wd, week);
  };
}

struct Sweep {
  std::string name;
  CRepeateDayInfo& rule;
  FallsOn fallsOn;
  year_month_day start;  // the event starts at 10:00 on this day
  year_month_day end;    // the rule's end date, 12:00 on this day
  long pastHandheld;     // the answer when nothing occurs by 2031
};

class RepeatCalendarWalk : public ZoneTest {
 protected:
  // Searches from 15:00 of every day from a month before the start to `span`
  // days after it. The answer for a search day: the first marked day on or
  // after it and the start, with 0 on or before the end day and else
  // eNoOccurrence (or eNoOccurrence and no date when the search day lies past
  // the end day); when nothing is marked by 2031, pastHandheld.
  static void ExpectAgreement(const Sweep& s, int span) {
    const long start = MidnightOf(s.start) + 10 * 3600;
    s.rule.SetEndDate(MidnightOf(s.end) + 12 * 3600);
    const sys_days first = sys_days(s.start) - days{31};
    const sys_days last = std::min(sys_days(s.start) + days{span}, sys_days(kLastHandheldDay));

    // The calendar walk, from the last handheld day back: the first marked
    // day on or after each day.
    std::vector<sys_days> nextMarked;
    sys_days marked = sys_days(kLastHandheldDay) + days{1};  // none
    for (sys_days d = sys_days(kLastHandheldDay); d >= first; d -= days{1}) {
      if (d >= sys_days(s.start) && s.fallsOn(s.start, d)) marked = d;
      if (d <= last) nextMarked.push_back(marked);
    }

    int mismatches = 0;
    for (sys_days d = first; d <= last && mismatches < 5; d += days{1}) {
      const sys_days want = nextMarked[static_cast<std::size_t>((last - d).count())];
      long wantResult = want <= sys_days(s.end) ? 0L : long{eNoOccurrence};
      long wantNext = want <= sys_days(kLastHandheldDay) ? MidnightOf(want) : -1;  // -1: not checked
      if (want > sys_days(kLastHandheldDay)) wantResult = s.pastHandheld;
      if (d > sys_days(s.end)) wantResult = eNoOccurrence, wantNext = 0;

      const long from = MidnightOf(year_month_day(d)) + 15 * 3600;
      long next = -1;
      const long result = s.rule.CalcNextOccurrance(start, from, next);
      if (result == wantResult && (wantNext == -1 || next == wantNext)) continue;
      ++mismatches;
      ADD_FAILURE() << s.name << ", from " << Local(from) << ": " << result << " " << Local(next) << " instead of "
                    << wantResult << " " << (wantNext == -1 ? "any date" : Local(wantNext));
    }
  }
};

TEST_F(RepeatCalendarWalk, MonthlyByDateFindsEveryOccurrenceFromTheStartOn) {
  const year_month_day may30{year{2011}, May, day{30}}, jan31{year{2000}, January, day{31}};
  const year_month_day may4{year{2011}, May, day{4}}, horizon{year{2031}, December, day{31}};
  const struct {
    unsigned number;
    int interval;
    year_month_day start;
  } rules[] = {
      {4, 1, may30},  {4, 2, may30},  {30, 1, may30}, {31, 1, may30}, {1, 5, may30},
      {29, 1, jan31}, {31, 3, jan31}, {15, 2, jan31}, {4, 1, may4},   {28, 12, may4},
  };
  for (const auto& r : rules) {
    CDateOfMonth rule(static_cast<int>(r.number), r.interval);
    const std::string name = "day " + std::to_string(r.number) + " every " + std::to_string(r.interval) +
                             " from " + Local(MidnightOf(r.start)).substr(0, 10);
    ExpectAgreement({name, rule, MonthlyOnDay(r.number, r.interval), r.start, horizon, -2}, 400);
    // An end date inside the stretch.
    const year_month_day end(sys_days(r.start) + days{200});
    ExpectAgreement({name + " to " + Local(MidnightOf(end)).substr(0, 10), rule, MonthlyOnDay(r.number, r.interval),
                     r.start, end, -2},
                    260);
  }
  // Near the handheld's last year: -2 only for an occurrence past 2031.
  CDateOfMonth late(15, 5);
  ExpectAgreement({"day 15 every 5 from 2031-03-15", late, MonthlyOnDay(15, 5), {year{2031}, March, day{15}}, horizon, -2},
                  290);
}

TEST_F(RepeatCalendarWalk, MonthlyByDateFromBeforeTheStartBeginsAtTheStart) {
  // Day 4 every month, starting Monday 2011-05-30 10:00: its first occurrence
  // is Saturday 2011-06-04, and the one after 2011-07-08 is 2011-08-04.
  const CDateOfMonth on4th(4, 1, maxDate());
  const long start = At(2011, 5, 30, 10);
  const struct {
    long from, next;
  } cases[] = {
      {At(2011, 5, 1), At(2011, 6, 4)},
      {At(2011, 5, 30, 12), At(2011, 6, 4)},
      {At(2011, 7, 8), At(2011, 8, 4)},
      {At(2011, 8, 4, 23), At(2011, 8, 4)},
  };
  for (const auto& c : cases) {
    long next = -1;
    EXPECT_EQ(on4th.CalcNextOccurrance(start, c.from, next), 0) << Local(c.from);
    EXPECT_EQ(Local(next), Local(c.next)) << Local(c.from);
  }
}

TEST_F(RepeatCalendarWalk, ADateBookShowsAMonthlyByDateEventOnlyOnItsDays) {
  CDateBkTable table;
  CDateBkRecord rec(table, 0);
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);
  rec.SetDescription("cuota");
  rec.SetStartTime(At(2011, 5, 30, 10));
  ASSERT_EQ(rec.SetRepMonthlyByDate(CDateOfMonth(4, 1, maxDate())), 0);
  CRepeateEventIterator it(table);
  ASSERT_EQ(it.SortByStartDate(), 0);
  const struct {
    const char* range;
    long from, to;
    long result;
    const char* occurrence;
  } cases[] = {
      {"May, before the start", At(2011, 5, 1), At(2011, 5, 31, 23, 59), -1, nullptr},
      {"June", At(2011, 6, 1), At(2011, 6, 30, 23, 59), 0, "2011-06-04 00:00:00"},
      {"after July's day", At(2011, 7, 8), At(2011, 8, 31, 23, 59), 0, "2011-08-04 00:00:00"},
  };
  for (const auto& c : cases) {
    long occurrence = 0;
    EXPECT_EQ(it.FindFirstRepEvent(rec, c.from, c.to, occurrence, 1), c.result) << c.range;
    if (c.occurrence) {
      EXPECT_EQ(Local(occurrence), c.occurrence) << c.range;
    }
  }
}

TEST_F(RepeatCalendarWalk, YearlyByDayFindsTheWeekdayOfItsMonthInRepeatYears) {
  const year_month_day may30{year{2011}, May, day{30}}, feb29{year{2000}, February, day{29}};
  const year_month_day horizon{year{2031}, December, day{31}};
  const struct {
    eMonthIndex monthIndex;
    eWeekIndex week;
    eDayIndex day;
    int interval;
    year_month_day start;
  } rules[] = {
      {eMarch, eSecondWeek, eTuesday, 1, may30},   {eNovember, eFourthWeek, eThursday, 3, may30},
      {eFebruary, eLastWeek, eFriday, 1, feb29},   {eMay, eLastWeek, eMonday, 2, may30},
      {eJanuary, eFirstWeek, eSunday, 1, feb29},   {eFebruary, eLastWeek, eTuesday, 4, feb29},
      {eNovember, eFirstWeek, eSunday, 2, {year{2028}, June, day{1}}},
  };
  for (const auto& r : rules) {
    CDayOfYear rule(r.monthIndex, r.week, r.day, r.interval);
    const std::string name = "month " + std::to_string(r.monthIndex) + " week " + std::to_string(r.week) + " day " +
                             std::to_string(r.day) + " every " + std::to_string(r.interval);
    const FallsOn fallsOn =
        YearlyOnWeekday(month(static_cast<unsigned>(r.monthIndex) + 1), r.week, weekday(r.day), r.interval);
    ExpectAgreement({name, rule, fallsOn, r.start, horizon, eNoOccurrence}, 5 * 365);
  }
  // An end date inside the stretch.
  CDayOfYear thirdWednesdayOfJune(eJune, eThirdWeek, eWednesday, 1);
  ExpectAgreement({"third Wednesday of June to 2013-06-18", thirdWednesdayOfJune,
                   YearlyOnWeekday(June, eThirdWeek, Wednesday, 1), may30, {year{2013}, June, day{18}}, eNoOccurrence},
                  3 * 365);
}

TEST_F(RepeatCalendarWalk, YearlyByDayCasesCountedFromACalendar) {
  // March 1997 begins on a Saturday, March 1998 on a Sunday, March 1999 on a
  // Monday: their second Tuesdays are the 11th, 10th and 9th.
  const CDayOfYear secondTuesdayOfMarch(eMarch, eSecondWeek, eTuesday, 1, maxDate());
  const CDayOfYear everyOtherYear(eMarch, eSecondWeek, eTuesday, 2, maxDate());
  // The last Friday of February 1998 is the 27th.
  const CDayOfYear lastFridayOfFebruary(eFebruary, eLastWeek, eFriday, 1, maxDate());
  const CDayOfYear noMonth(static_cast<eMonthIndex>(12), eSecondWeek, eTuesday, 1, maxDate());
  const struct {
    const char* what;
    const CRepeateDayInfo& rule;
    long start, from;
    long result;
    long next;
  } cases[] = {
      {"this year's", secondTuesdayOfMarch, At(1997, 1, 14, 9), At(1997, 2, 1), 0, At(1997, 3, 11)},
      {"next year's", secondTuesdayOfMarch, At(1997, 1, 14, 9), At(1997, 6, 5), 0, At(1998, 3, 10)},
      {"every other year", everyOtherYear, At(1997, 1, 14, 9), At(1997, 6, 5), 0, At(1999, 3, 9)},
      {"the day itself", secondTuesdayOfMarch, At(1997, 1, 14, 9), At(1998, 3, 10, 20), 0, At(1998, 3, 10)},
      {"last week", lastFridayOfFebruary, At(1997, 1, 31, 9), At(1997, 3, 1), 0, At(1998, 2, 27)},
      {"past 2031", secondTuesdayOfMarch, At(2030, 1, 1, 9), At(2031, 4, 1), eNoOccurrence, At(2031, 3, 11)},
      {"a month index past December", noMonth, At(1997, 1, 14, 9), At(1997, 2, 1), eNoOccurrence, 0},
  };
  for (const auto& c : cases) {
    long next = -1;
    EXPECT_EQ(c.rule.CalcNextOccurrance(c.start, c.from, next), c.result) << c.what;
    EXPECT_EQ(Local(next), Local(c.next)) << c.what;
  }
}

}  // namespace
