// The date book's repeat field: its rule, its exception dates, and how two
// fields are copied and compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/number_fields.h"
#include "core/table_status.h"
#include "dates/repeat_field.h"
#include "dates_support.h"

namespace {

using namespace ledra_test;

// Tests CRepeateEvtField, which holds one repeat rule and the exception dates that belong to it.
// The rule setters store a copy of their argument, exceptions are refused while there is no rule,
// and StopRepeating drops both. The tests read a field back through two helpers: the rule as its
// runtime class name, the exceptions by walking a cursor. Copy construction leaves the exceptions
// behind, while Assign takes them along. Compare answers 0 for equal fields and -1 otherwise.
std::string ClassOfRule(const CRepeateEvtField& field) {
  const CRepeateDayInfo* rule = nullptr;
  if (field.GetRepeateInfo(rule) != 0) return "none";
  return rule->GetRuntimeClass()->m_lpszClassName;
}

// The exception dates in list order, through the cursor.
std::vector<long> Exceptions(const CRepeateEvtField& field) {
  std::vector<long> dates;
  CDateException cursor;
  // Any nonzero result ends the walk, so a field without a rule (eNotRepeating) gives an empty
  // list just like a rule without exceptions (eNoMoreExceptions).
  for (long r = field.FindFirstException(cursor); r == 0; r = field.FindNextException(cursor)) {
    dates.push_back(cursor.m_Date);
  }
  return dates;
}

class RepeatField : public ZoneTest {
 protected:
  // Every Monday up to maxDate(). gtest builds a new fixture for each test, so a test may change
  // both fields freely.
  RepeatField() { weekly.SetRepWeekly(CWeekly(1 << eMonday, 1, maxDate())); }
  CRepeateEvtField empty;
  CRepeateEvtField weekly;
};

TEST_F(RepeatField, ANewFieldHasNoRuleAndNoExceptions) {
  EXPECT_EQ(empty.GetMyKind(), eRepeatType);
  const CRepeateDayInfo* rule = nullptr;
  EXPECT_EQ(empty.GetRepeateInfo(rule), -1);
  // Exceptions belong to a rule, so adding one is refused. The cursor calls below say
  // eNotRepeating, where a field with a rule but an empty list says eNoMoreExceptions.
  EXPECT_EQ(empty.AddException(At(1997, 6, 9)), -1);
  EXPECT_EQ(empty.IsException(At(1997, 6, 9)), 0);
  EXPECT_EQ(empty.GetNumExceptions(), 0);
  CDateException cursor;
  EXPECT_EQ(empty.FindFirstException(cursor), eNotRepeating);
  EXPECT_EQ(empty.FindNextException(cursor), eNotRepeating);
}

TEST_F(RepeatField, RuleSettersStoreACopyOfTheArgumentsOwnClass) {
  CRepeateEvtField field;
  const struct {
    const char* className;
    long (*set)(CRepeateEvtField&);
  } cases[] = {
      {"CDayName", [](CRepeateEvtField& f) { return f.SetRepDaily(CDayName()); }},
      {"CWeekly", [](CRepeateEvtField& f) { return f.SetRepWeekly(CWeekly()); }},
      {"CDayOfMonth", [](CRepeateEvtField& f) { return f.SetRepMonthlyByDay(CDayOfMonth()); }},
      {"CDateOfMonth", [](CRepeateEvtField& f) { return f.SetRepMonthlyByDate(CDateOfMonth()); }},
      {"CDayOfYear", [](CRepeateEvtField& f) { return f.SetRepYearlyByDay(CDayOfYear()); }},
      {"CDateOfYear", [](CRepeateEvtField& f) { return f.SetRepYearlyByDate(CDateOfYear()); }},
      // A subclass handed to the setter of its base stays what it is.
      {"CDayOfYear", [](CRepeateEvtField& f) { return f.SetRepMonthlyByDay(CDayOfYear()); }},
      {"CDateOfYear", [](CRepeateEvtField& f) { return f.SetRepMonthlyByDate(CDateOfYear()); }},
      {"CWeekly", [](CRepeateEvtField& f) { return f.SetRepDaily(CWeekly()); }},
  };
  // One field serves all rows, so from the second row on each setter also has to replace a rule of
  // another class.
  for (const auto& c : cases) {
    EXPECT_EQ(c.set(field), 0) << c.className;
    EXPECT_EQ(ClassOfRule(field), c.className);
  }

  CWeekly argument(0x05, 3);
  field.SetRepWeekly(argument);
  argument.SetInterval(7);  // the field holds its own copy
  const CRepeateDayInfo* rule = nullptr;
  ASSERT_EQ(field.GetRepeateInfo(rule), 0);
  EXPECT_EQ(rule->GetInterval(), 3);
  EXPECT_EQ(static_cast<const CWeekly*>(rule)->GetWeekDays(), 0x05);
  // A field may be given its own rule.
  EXPECT_EQ(field.SetRepWeekly(*static_cast<const CWeekly*>(rule)), 0);
  // The argument was the very rule the field holds, so the setter must copy it before letting the
  // old one go. The pointer is fetched again because another object may have taken its place.
  ASSERT_EQ(field.GetRepeateInfo(rule), 0);
  EXPECT_EQ(rule->GetInterval(), 3);
}

TEST_F(RepeatField, ExceptionsAreWholeLocalDates) {
  // 15:30 is cut to midnight when stored, so 08:00 on 5 June matches, 00:00 counts as a duplicate
  // and the list gives back 1997-06-05 00:00.
  EXPECT_EQ(weekly.AddException(At(1997, 6, 5, 15, 30)), 0);
  EXPECT_EQ(weekly.IsException(At(1997, 6, 5, 8, 0)), 1);
  EXPECT_EQ(weekly.IsException(At(1997, 6, 6, 8, 0)), 0);
  EXPECT_EQ(weekly.AddException(At(1997, 6, 5, 0, 0)), -1);  // that day is listed
  EXPECT_EQ(weekly.GetNumExceptions(), 1);
  EXPECT_EQ(Exceptions(weekly), std::vector<long>{At(1997, 6, 5)});

  EXPECT_EQ(weekly.RemoveException(At(1997, 6, 4, 23, 0)), -1);  // not listed
  EXPECT_EQ(weekly.RemoveException(At(1997, 6, 5, 23, 0)), 0);
  EXPECT_EQ(weekly.IsException(At(1997, 6, 5)), 0);
  EXPECT_EQ(weekly.RemoveException(At(1997, 6, 5)), -1);
  EXPECT_EQ(weekly.GetNumExceptions(), 0);
}

TEST_F(RepeatField, ExceptionCursorWalksInTheOrderAdded) {
  const long dates[] = {At(1997, 6, 16), At(1997, 6, 2), At(1997, 6, 9)};
  CDateException cursor;
  EXPECT_EQ(weekly.FindFirstException(cursor), eNoMoreExceptions);
  // The added hour is gone when the list is read back: the expected values are midnights, in the
  // order 16, 2, 9 June and not sorted.
  for (long date : dates) weekly.AddException(date + 3600);
  EXPECT_EQ(Exceptions(weekly), std::vector<long>(std::begin(dates), std::end(dates)));

  // Removing 2 June closes the gap: 9 June moves from index 2 to 1, so a cursor's index may mean
  // another date after a removal.
  weekly.RemoveException(dates[1]);
  EXPECT_EQ(Exceptions(weekly), (std::vector<long>{dates[0], dates[2]}));
  ASSERT_EQ(weekly.FindFirstException(cursor), 0);
  EXPECT_EQ(cursor.m_Index, 0);
  ASSERT_EQ(weekly.FindNextException(cursor), 0);
  EXPECT_EQ(cursor.m_Index, 1);
  EXPECT_EQ(weekly.FindNextException(cursor), eNoMoreExceptions);
  EXPECT_EQ(cursor.m_Index, 1);  // a failed step leaves the cursor
  // With two entries the valid indexes are 0 and 1. A cursor below zero, one just past the end and
  // one whose index would overflow when stepped must all report the end instead of reading outside
  // the list.
  for (int wild : {-7, 2, 0x7FFFFFFF}) {
    CDateException lost;
    lost.m_Index = wild;
    EXPECT_EQ(weekly.FindNextException(lost), eNoMoreExceptions) << wild;
  }
}

TEST_F(RepeatField, SettingARuleKeepsTheExceptionsAndStoppingDropsThem) {
  weekly.AddException(At(1997, 6, 9));
  EXPECT_EQ(weekly.SetRepDaily(CDayName(eMonday, 2, maxDate())), 0);
  EXPECT_EQ(weekly.GetNumExceptions(), 1);
  EXPECT_EQ(weekly.StopRepeating(), 0);
  EXPECT_EQ(ClassOfRule(weekly), "none");
  // A field without a rule reports 0 exceptions anyway, so a rule is set again to show that the
  // list itself is gone.
  weekly.SetRepWeekly(CWeekly());
  EXPECT_EQ(weekly.GetNumExceptions(), 0);
}

TEST_F(RepeatField, CopyTakesTheRuleButNoExceptions) {
  weekly.AddException(At(1997, 6, 9));
  const CRepeateEvtField copy(weekly);
  EXPECT_EQ(copy.GetMyKind(), eRepeatType);
  EXPECT_EQ(ClassOfRule(copy), "CWeekly");
  EXPECT_EQ(copy.GetNumExceptions(), 0);
  const CRepeateDayInfo *mine = nullptr, *theirs = nullptr;
  weekly.GetRepeateInfo(mine);
  copy.GetRepeateInfo(theirs);
  // Different addresses with equal contents: the copy has a rule of its own. The cast selects
  // CWeekly's comparison, so the weekday mask counts too.
  EXPECT_NE(mine, theirs);
  EXPECT_EQ(*static_cast<const CWeekly*>(mine) == *static_cast<const CWeekly*>(theirs), 1);
  EXPECT_EQ(ClassOfRule(CRepeateEvtField(empty)), "none");
}

TEST_F(RepeatField, AssignTakesTheOthersRuleAndExceptions) {
  weekly.AddException(At(1997, 6, 9));
  weekly.AddException(At(1997, 6, 16));

  CRepeateEvtField target;
  // The target begins with another class of rule and a date of its own, so Assign must replace
  // both: 5 July may not remain among the dates taken over.
  target.SetRepMonthlyByDate(CDateOfMonth(5, 1));
  target.AddException(At(1997, 7, 5));
  EXPECT_EQ(target.Assign(weekly), 0);
  EXPECT_EQ(ClassOfRule(target), "CWeekly");
  EXPECT_EQ(Exceptions(target), Exceptions(weekly));
  EXPECT_EQ(target.Compare(&weekly), 0);

  // From a field without a rule: the rule goes.
  EXPECT_EQ(target.Assign(empty), 0);
  EXPECT_EQ(ClassOfRule(target), "none");
  EXPECT_EQ(target.GetNumExceptions(), 0);

  // A field of another kind is refused with the old contents intact: the Monday rule and both
  // dates stay.
  CIntegerField number(7);
  EXPECT_EQ(weekly.Assign(number), -1);
  EXPECT_EQ(ClassOfRule(weekly), "CWeekly");
  EXPECT_EQ(weekly.GetNumExceptions(), 2);
}

TEST_F(RepeatField, AssignTakesAYearlyByDayRule) {
  CRepeateEvtField yearlyByDay, target, blank;
  yearlyByDay.SetRepYearlyByDay(CDayOfYear(eMay, eSecondWeek, eMonday, 2, maxDate()));
  yearlyByDay.AddException(At(1997, 5, 12));
  target.SetRepDaily(CDayName());
  for (CRepeateEvtField* field : {&target, &blank}) {
    EXPECT_EQ(field->Assign(yearlyByDay), 0);
    EXPECT_EQ(ClassOfRule(*field), "CDayOfYear");
    EXPECT_EQ(field->Compare(&yearlyByDay), 0);
    EXPECT_EQ(Exceptions(*field), std::vector<long>{At(1997, 5, 12)});
  }
}

TEST_F(RepeatField, CompareWantsEqualRulesAndTheSameDates) {
  // The rule goes in first because AddException refuses a field without one.
  auto fill = [](CRepeateEvtField& field, const CWeekly& rule, std::vector<long> dates) {
    field.SetRepWeekly(rule);
    for (long date : dates) field.AddException(date);
  };
  const CWeekly monday(1 << eMonday, 1, maxDate());
  CRepeateEvtField a, sameOtherOrder, otherDate, fewer, otherRule;
  fill(a, monday, {At(1997, 6, 9), At(1997, 6, 16)});
  // 08:00 on 16 June is stored as that day's midnight, and the order of the list doesn't count, so
  // this field equals a.
  fill(sameOtherOrder, monday, {At(1997, 6, 16, 8), At(1997, 6, 9)});
  // As many dates as a, with 23 June for 16 June: comparing the counts alone would call the two
  // equal.
  fill(otherDate, monday, {At(1997, 6, 9), At(1997, 6, 23)});
  fill(fewer, monday, {At(1997, 6, 9)});
  fill(otherRule, CWeekly(1 << eTuesday, 1, maxDate()), {At(1997, 6, 9), At(1997, 6, 16)});
  CRepeateEvtField otherBrand;
  otherBrand.SetRepDaily(CDayName(eMonday, 1, maxDate()));
  CRepeateEvtField yearlyByDay1, yearlyByDay2, yearlyByDayOtherMonth, empty2;
  yearlyByDay1.SetRepYearlyByDay(CDayOfYear());
  yearlyByDay2.SetRepYearlyByDay(CDayOfYear());
  yearlyByDayOtherMonth.SetRepYearlyByDay(CDayOfYear(eMay));
  CIntegerField number;

  const struct {
    const char* what;
    CRepeateEvtField& field;
    const CBaseField* other;
    int expected;
  } cases[] = {
      {"same rule, dates in another order", sameOtherOrder, &a, 0},
      {"another date", otherDate, &a, -1},
      {"fewer dates", fewer, &a, -1},
      {"another rule of the class", otherRule, &a, -1},
      {"another brand", otherBrand, &a, -1},
      {"one without a rule", empty, &a, -1},
      {"neither has a rule", empty, &empty2, 0},
      {"equal yearly-by-day rules", yearlyByDay1, &yearlyByDay2, 0},
      {"yearly by day in another month", yearlyByDay1, &yearlyByDayOtherMonth, -1},
      {"a field of another kind", sameOtherOrder, &number, -1},
      {"no field", sameOtherOrder, nullptr, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.field.Compare(c.other), c.expected) << c.what;
}

}  // namespace
