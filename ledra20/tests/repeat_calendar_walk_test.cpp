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

// A rule as the calendar sees it: whether it falls on a day, for an event
// that starts on a day.
using FallsOn = std::function<bool(const year_month_day& startDay, const year_month_day& day)>;

FallsOn MonthlyOnDay(unsigned number, int interval) {
  return [=](const year_month_day& s, const year_month_day& d) {
    return MonthsBetween(s, d) % interval == 0 && static_cast<unsigned>(d.day()) == std::min(number, LastDayOf(d));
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
  const year_month_day may4{year{2011}, May, day{4}}, far{year{2031}, December, day{31}};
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
    ExpectAgreement({name, rule, MonthlyOnDay(r.number, r.interval), r.start, far, -2}, 400);
    // An end date inside the stretch.
    const year_month_day end(sys_days(r.start) + days{200});
    ExpectAgreement({name + " to " + Local(MidnightOf(end)).substr(0, 10), rule, MonthlyOnDay(r.number, r.interval),
                     r.start, end, -2},
                    260);
  }
  // Near the handheld's last year: -2 only for an occurrence past 2031.
  CDateOfMonth late(15, 5);
  ExpectAgreement({"day 15 every 5 from 2031-03-15", late, MonthlyOnDay(15, 5), {year{2031}, March, day{15}}, far, -2},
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

}  // namespace
