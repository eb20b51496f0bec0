// Walking a date book: in start order, and repeating events over a range
// of dates with their first occurrence in it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dates_support.h"
#include "tables/datebook_iterator.h"
#include "test_table.h"

namespace {

using ledra_test::At;
using ledra_test::Local;

std::string Description(const CDateBkRecord& rec) {
  CString text;
  return rec.GetDescription(text) == 0 ? text.str() : "<none>";
}

class DateBookWalk : public ledra_test::ZoneTest {
 protected:
  // Appends an appointment; rec is left on it.
  void Add(const char* description, long start) {
    // A failed ASSERT leaves only this helper, not the test that called it; the test goes on with
    // rec wherever it was.
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    rec.SetDescription(description);
    rec.SetStartTime(start);
  }

  // Every repeat event found from FindFirstRepEvent on, as
  // "description date result".
  std::vector<std::string> Walk(CRepeateEventIterator& it, long from, long to, int skipDeleted) {
    std::vector<std::string> found;
    long occurrence = 0;
    // Only -1 ends the walk. Another nonzero result, such as the one for an exception day, still
    // comes with a row and a date and is recorded as the last word.
    for (long r = it.FindFirstRepEvent(rec, from, to, occurrence, skipDeleted); r != -1;
         r = it.FindNextRepEvent(rec, from, to, occurrence, skipDeleted))
      found.push_back(Description(rec) + " " + Local(occurrence).substr(0, 10) + " " + std::to_string(r));
    return found;
  }

  // The table must be declared before rec, because members are built in this order and rec is
  // constructed on the table.
  CDateBkTable table;
  CDateBkRecord rec{table, 0};
};

TEST_F(DateBookWalk, AppointmentsAreWalkedInStartOrder) {
  CDateBkIterator it(table);
  // Sorting a table without rows fails with -1.
  EXPECT_EQ(it.SortByStartDate(), -1);
  Add("b", At(1997, 6, 3, 9));
  Add("c", At(1997, 6, 3, 9, 30));
  // Table order is b, c, a. Only a walk that follows the sorted order gives "abc".
  Add("a", At(1997, 6, 2, 23));
  ASSERT_EQ(it.SortByStartDate(), 0);
  std::string order;
  for (long r = it.FindFirst(rec, 0); r == 0; r = it.FindNext(rec, 0)) order += Description(rec);
  EXPECT_EQ(order, "abc");

  // When every start time is the same the sort answers with a code of its own instead of 0, so
  // callers can't treat each nonzero result alike.
  CDateBkTable same;
  CDateBkRecord row(same, 0);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(same.AppendBlankRecord(row), 0);
    row.SetStartTime(At(1997, 6, 3, 9));
  }
  CDateBkIterator sameIt(same);
  EXPECT_EQ(sameIt.SortByStartDate(), eKeysAllEqual);
}

// One weekly event: every Monday from 1997-06-02 10:00 on, without the 9th.
TEST_F(DateBookWalk, AWeeklyEventGivesItsFirstOccurrenceInTheRange) {
  Add("lunes", At(1997, 6, 2, 10));
  ASSERT_EQ(rec.SetRepWeekly(CWeekly(1 << eMonday, 1, maxDate())), 0);
  // The exception is given as midnight although the event starts at 10:00; it is matched by day.
  ASSERT_EQ(rec.AddException(At(1997, 6, 9)), 0);
  CRepeateEventIterator it(table);
  ASSERT_EQ(it.SortByStartDate(), 0);
  EXPECT_EQ(it.GetNumberOfEvents(), 1);

  // Ranges are compared by day and occurrences come back as local midnight. A range starting at
  // 23:00 on the 16th therefore still finds that Monday, hours after the 10:00 start. An exception
  // day is reported with its date and a special result, not skipped in favour of the 16th.
  struct Case {
    const char* name;
    long from, to;
    long result;
    const char* occurrence;
  } cases[] = {
      {"the month", At(1997, 6, 1), At(1997, 6, 30), 0, "1997-06-02 00:00:00"},
      {"from the exception", At(1997, 6, 9), At(1997, 6, 30), eOccurrenceIsException, "1997-06-09 00:00:00"},
      {"from late on a Monday", At(1997, 6, 16, 23), At(1997, 6, 30), 0, "1997-06-16 00:00:00"},
      {"after the clock change", At(1997, 10, 26, 12), At(1997, 11, 2), 0, "1997-10-27 00:00:00"},
      {"no Monday in the range", At(1997, 6, 3), At(1997, 6, 8, 23), -1, nullptr},
      {"the range before the start", At(1997, 5, 1), At(1997, 6, 1), -1, nullptr},
  };
  for (const Case& c : cases) {
    // No case expects this starting value, so an occurrence that was not written would be noticed.
    // Where nothing is found, the variable is not checked.
    long occurrence = -5;
    EXPECT_EQ(it.FindFirstRepEvent(rec, c.from, c.to, occurrence, 1), c.result) << c.name;
    if (c.occurrence) {
      EXPECT_EQ(Local(occurrence), c.occurrence) << c.name;
    }
  }
}

TEST_F(DateBookWalk, ARangeWalkVisitsRepeatingRowsInStartOrder) {
  Add("sencillo", At(1997, 6, 5, 9));
  Add("lunes", At(1997, 6, 2, 10));
  // Add leaves rec on the new row, so the rule, exception and status calls that follow an Add
  // apply to that row.
  rec.SetRepWeekly(CWeekly(1 << eMonday, 1, maxDate()));
  rec.AddException(At(1997, 6, 16));
  Add("terminado", At(1997, 1, 1, 8));  // daily until the end of May
  rec.SetRepDaily(CDayName(eMonday, 1, At(1997, 5, 31)));
  Add("borrado", At(1997, 6, 1, 8));
  rec.SetRepDaily(CDayName(eMonday, 1, maxDate()));
  rec.SetStatus(eStatusDeleted);
  Add("posterior", At(1997, 7, 1, 8));  // starts after the range
  rec.SetRepDaily(CDayName(eMonday, 1, maxDate()));
  Add("diario", At(1997, 6, 20, 18));
  // The interval is two days, counted from the row's own start on the 20th, which is also its
  // first day in the range.
  rec.SetRepDaily(CDayName(eMonday, 2, maxDate()));

  const long from = At(1997, 6, 15), to = At(1997, 6, 30, 23, 59);
  // The two live rows with a day in the range already stand in start order in the table, so the
  // unsorted and the sorted walk give the same list. Monday the 16th is an exception and is listed
  // with a nonzero result.
  CRepeateEventIterator it(table);
  // Unsorted, every row in table order; single ones yield nothing.
  EXPECT_EQ(Walk(it, from, to, 1), (std::vector<std::string>{"lunes 1997-06-16 24580", "diario 1997-06-20 0"}));
  ASSERT_EQ(it.SortByStartDate(), 0);
  // The single event is left out of the sort. The deleted, the ended and the later row are
  // counted; they are passed over during the walk.
  EXPECT_EQ(it.GetNumberOfEvents(), 5);
  EXPECT_EQ(Walk(it, from, to, 1), (std::vector<std::string>{"lunes 1997-06-16 24580", "diario 1997-06-20 0"}));
  // Deleted rows count when asked, except at the first step of a next search.
  EXPECT_EQ(Walk(it, from, to, 0), (std::vector<std::string>{"borrado 1997-06-15 0", "lunes 1997-06-16 24580",
                                                              "diario 1997-06-20 0"}));
  CRepeateEventIterator copy(it);
  EXPECT_EQ(copy.GetNumberOfEvents(), 5);
}

TEST_F(DateBookWalk, ATableWithoutRepeatingEventsHasNothingToSort) {
  CRepeateEventIterator it(table);
  EXPECT_EQ(it.SortByStartDate(), -1);
  Add("uno", At(1997, 6, 5, 9));
  Add("dos", At(1997, 6, 6, 9));
  // Two rows exist, but neither repeats, so the result is the same as for the empty table. The
  // search below then finds nothing, even over a whole year.
  EXPECT_EQ(it.SortByStartDate(), -1);
  EXPECT_EQ(it.GetNumberOfEvents(), 0);
  long occurrence = 0;
  EXPECT_EQ(it.FindFirstRepEvent(rec, At(1997, 1, 1), At(1998, 1, 1), occurrence, 1), -1);
}

}  // namespace
