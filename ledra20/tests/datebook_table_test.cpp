// The date book table: its file, its records' accessors with change
// tracking, the repeat operations, alarms and duplicating a record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dates_support.h"
#include "tables/datebook_record.h"
#include "test_support/temp_dir.h"
#include "test_table.h"

namespace {

using ledra_test::At;
using ledra_test::Cp;
using ledra_test::Local;
using ledra_test::Status;

// These are the status values without the archive bit, which adds 0x80 on top, as the test of
// duplicates shows.
constexpr int kNone = 0, kAdded = 1, kModified = 2;

std::string Description(const CDateBkRecord& rec) {
  CString text;
  return rec.GetDescription(text) == 0 ? text.str() : "<none>";
}

std::string Note(const CDateBkRecord& rec) {
  CString text;
  return rec.GetNote(text) == 0 ? text.str() : "<none>";
}

// A weekly appointment every Monday from 1997-06-02 10:00 to 11:00, with
// the 9th taken out; rec is left on it.
void AddMondays(CDateBkTable& table, CDateBkRecord& rec) {
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);
  rec.SetStartTime(At(1997, 6, 2, 10));
  rec.SetEndTime(At(1997, 6, 2, 11));
  rec.SetDescription(Cp("Reunión"));
  ASSERT_EQ(rec.SetRepWeekly(CWeekly(1 << eMonday, 1, maxDate())), 0);
  // The exception is passed with the start time of 10:00 but kept as midnight of that day, which
  // is the value MondaysRepeat expects in the file.
  ASSERT_EQ(rec.AddException(At(1997, 6, 9, 10)), 0);
}

class DateBook : public ledra_test::ZoneTest {
 protected:
  // The test framework builds a new fixture for each test, so files written in one test are not
  // shared with another through this member.
  TestDir dir;
};

// The file of a date book, assembled by hand, up to the slot count.
Bytes DateBookFileStart(const std::string& path) {
  Bytes b;
  // The path is part of the file's contents. Expected bytes must therefore be built with the path
  // the table is saved to, or the comparison fails on the header alone. The last two numbers are
  // an empty category block: next id 128, no records.
  b.Raw(std::string("\x00\x01\x42\x44", 4)).Text(path).Text("").U32(128).U32(0);
  b.U32(0x36).U32(15).U32(0).U32(1).U32(2);  // code, columns, record id, status and placement columns
  b.U16(15);
  // One kind for each of the 15 columns, in column order. Every cell of a row repeats its column's
  // kind in front of its value, so this list and DateBookRow have to change together.
  for (std::uint16_t kind : {1, 1, 1, 3, 1, 5, 1, 5, 6, 6, 1, 6, 1, 1, 8}) b.U16(kind);
  return b;
}

// The fields stand in file order and the tests fill them by position, so moving one would shift
// values without an error wherever the types allow it. The texts are views and must outlive the
// call that writes them.
struct Row {
  int id, status, placement;
  long start, end;
  std::string_view description;
  int reserved;
  std::string_view note;
  int untimed, priv, category, alarm, advance, unit;
};

// A row up to its repeat field.
Bytes& DateBookRow(Bytes& b, const Row& r) {
  b.U32(1).U32(r.id).U32(1).U32(r.status).U32(1).U32(r.placement);
  // Times are held as long, which may be wider than the 32 bits the file stores, hence the casts.
  // The start has kind 3, the end kind 1.
  b.U32(3).U32(static_cast<std::uint32_t>(r.start)).U32(1).U32(static_cast<std::uint32_t>(r.end));
  b.U32(5).U32(0).Text(r.description).U32(1).U32(r.reserved).U32(5).U32(0).Text(r.note);
  b.U32(6).U32(r.untimed).U32(6).U32(r.priv).U32(1).U32(r.category);
  // The buffer itself is returned, so that the caller can append the repeat field that completes
  // the row.
  return b.U32(6).U32(r.alarm).U32(1).U32(r.advance).U32(1).U32(r.unit);
}

// The weekly rule of AddMondays as an object never seen before in the file.
Bytes& MondaysRepeat(Bytes& b) {
  // The field starts with its kind, the number of exceptions and the date of each. A row without a
  // rule has a count of 0 and a zero tag instead.
  b.U32(8).U16(1).U32(static_cast<std::uint32_t>(At(1997, 6, 9)));
  // In the archive format 0xFFFF announces a class not yet stored; its schema number, the length
  // of its name and the name follow. A later object of the same class would refer back to this
  // entry, so the helper fits one row per file.
  b.U16(0xFFFF).U16(1).U16(7).Raw("CWeekly");
  // The last byte is the weekday mask that AddMondays passes as 1 << eMonday.
  return b.U32(2).U32(1).U32(static_cast<std::uint32_t>(maxDate())).U32(eSunday).U32(eMonday).U8(0x02);
}

TEST_F(DateBook, RowsAreWrittenAsAssembledAndReadBackByteForByte) {
  const std::string path = dir.Path("datebook.dat");
  CDateBkTable table;
  CDateBkRecord rec(table, 0);
  AddMondays(table, rec);
  rec.SetRecordId(7);
  // A newly appended row has status added, so the first row is set to none by hand. The second row
  // keeps the added status and is expected with a 1 in that column.
  rec.SetStatus(kNone);
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);  // a single, untimed, private event with an alarm
  rec.SetRecordId(8);
  rec.SetStartTime(At(1997, 10, 26, 2, 30));  // the hour that comes twice in Madrid
  rec.SetEndTime(At(1997, 10, 26, 3));
  rec.SetNote(Cp("Cambio de hora"));
  rec.SetUnTimedFlag(1);
  rec.SetPrivate(1);
  rec.SetCategoryId(3);
  rec.SetAlarmFlag(1);
  rec.SetAlarmAdvTime(2);
  rec.SetAlarmAdvUnit(eAlarmDays);
  rec.SetPlacementPos(4);
  ASSERT_EQ(table.SaveTo(path.c_str()), 0);

  // The slot count is rows times columns: 2 x 15 = 30.
  Bytes expected = DateBookFileStart(path).U32(30);
  // What was never set on the first row shows the blank defaults: placement 0x7FFFFFFF, advance -1
  // and unit 0. The accented letter takes one byte, 0xF3.
  MondaysRepeat(DateBookRow(expected, {7, 0, 0x7FFFFFFF, At(1997, 6, 2, 10), At(1997, 6, 2, 11), "Reuni\xF3n", 0, "",
                                       0, 0, 0, 0, static_cast<int>(-1), 0}));
  DateBookRow(expected, {8, 1, 4, At(1997, 10, 26, 2, 30), At(1997, 10, 26, 3), "", 0, "Cambio de hora", 1, 1, 3, 1,
                         2, 2})
      .U32(8).U16(0).U16(0x0000);
  ASSERT_EQ(dir.Read("datebook.dat"), expected.str());

  // A file assembled by hand, with a value in the column nothing reads,
  // comes back from a save unchanged, rule and exception included.
  const std::string other = dir.Path("other.dat");
  // The header names other.dat although the bytes go into in.dat. Saving writes the target path
  // into the file, so the later save to other.dat can match byte for byte.
  Bytes file = DateBookFileStart(other).U32(30);
  // Status 0x82 is the archive bit 0x80 plus modified, 2. It has to survive loading and saving, as
  // does the 42 in the unread column.
  DateBookRow(file, {1, 0x82, 0, At(2001, 1, 1, 9), At(2001, 1, 1, 9, 30), "Gimnasio", 42, "", 0, 0, 0, 1, 15, 0})
      .U32(8).U16(0).U16(0x0000);
  MondaysRepeat(DateBookRow(file, {2, 0, 1, At(1997, 6, 2, 10), At(1997, 6, 2, 11), "Reuni\xF3n", 0, "nota", 0, 1, 0,
                                   0, -1, 0}));
  dir.Write("in.dat", file.str());
  CDateBkTable loaded;
  ASSERT_EQ(loaded.OpenFrom(dir.Path("in.dat").c_str()), 0);
  ASSERT_EQ(loaded.GetRecordCount(), 2);
  CDateBkRecord second(loaded, 0);
  // Cells are numbered through the whole table, 15 to a row, so 15 is the first cell of the second
  // row.
  ASSERT_EQ(loaded.AlignFieldPointers(15, second), 0);
  EXPECT_EQ(second.IsRepWeekly(), 1);
  // The exception is stored as midnight, and a question about 18:00 on the same day still finds
  // it.
  EXPECT_EQ(second.IsException(At(1997, 6, 9, 18)), 1);
  EXPECT_EQ(Note(second), "nota");
  ASSERT_EQ(loaded.SaveTo(other.c_str()), 0);
  EXPECT_EQ(dir.Read("other.dat"), file.str());
}

TEST_F(DateBook, TheRepeatRuleIsTheLastColumn) {
  CDateBkTable table;
  const CBaseSchema* schema = nullptr;
  ASSERT_EQ(table.GetMySchema(schema), 0);
  // Columns count from zero, so the last of 15 is 14. The table hands out its schema as the base
  // type, and the cast is needed to reach the date book's own method.
  EXPECT_EQ(static_cast<const CDateBkSchema*>(schema)->GetRepEvtFieldPos(), 14);
}

TEST_F(DateBook, ABlankAppointmentHasNoAlarmAndNoRule) {
  CDateBkTable table;
  CDateBkRecord rec(table, 1);
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);
  EXPECT_EQ(Status(rec), kAdded);
  EXPECT_EQ(rec.IsAlarmSet(), 0);
  // The advance and, below, the unit start with values other than the expected ones, which proves
  // that the getters write their result.
  long advance = 0;
  ASSERT_EQ(rec.GetAlarmAdvTime(advance), 0);
  EXPECT_EQ(advance, -1);
  eAlarmUnit unit = eAlarmDays;
  ASSERT_EQ(rec.GetAlarmAdvUnit(unit), 0);
  EXPECT_EQ(unit, eAlarmMinutes);
  EXPECT_EQ(rec.IsUnTimed(), 0);
  EXPECT_EQ(rec.IsRepeatingEvt(), 0);
  EXPECT_EQ(rec.IsDescription(), 0);
  long next = 0;
  // Without a rule, reading the rule or its exceptions fails as a field access, while adding an
  // exception has its own answer, eNotRepeating.
  EXPECT_EQ(rec.CalcNextOccurrance(At(1997, 1, 1), next), eFieldAccessFailed);
  const CRepeateDayInfo* rule = nullptr;
  EXPECT_EQ(rec.GetRepeateInfo(rule), eFieldAccessFailed);
  EXPECT_EQ(rec.AddException(At(1997, 1, 1)), eNotRepeating);
  CDateException cursor;
  EXPECT_EQ(rec.FindFirstException(cursor), eFieldAccessFailed);
  EXPECT_EQ(rec.GetRawDataSize(), -1);  // the repeat field has no size
}

// Each case starts from a tracked row in state none, with an advance of 10
// and, when weekly is set, the Monday rule.
TEST_F(DateBook, TrackedSettersMarkOnlyRealChanges) {
  struct Case {
    const char* name;
    bool weekly;
    // The lambdas capture nothing, so they convert to plain function pointers and each case can
    // carry its own change.
    long (*change)(CDateBkRecord&);
    long result;
    int status;
  } cases[] = {
      {"same advance", false, [](CDateBkRecord& r) { return r.SetAlarmAdvTime(10); }, 0, kNone},
      {"other advance", false, [](CDateBkRecord& r) { return r.SetAlarmAdvTime(5); }, 0, kModified},
      {"same start", false, [](CDateBkRecord& r) { return r.SetStartTime(At(1997, 6, 2, 10)); }, 0, kNone},
      {"other unit", false, [](CDateBkRecord& r) { return r.SetAlarmAdvUnit(eAlarmHours); }, 0, kModified},
      {"stop without rule", false, [](CDateBkRecord& r) { return r.StopRepeatingEvt(); }, 0, kNone},
      {"stop weekly", true, [](CDateBkRecord& r) { return r.StopRepeatingEvt(); }, 0, kModified},
      {"same weekly rule", true,
       [](CDateBkRecord& r) { return r.SetRepWeekly(CWeekly(1 << eMonday, 1, maxDate())); }, 0, kNone},
      {"other weekdays", true,
       [](CDateBkRecord& r) { return r.SetRepWeekly(CWeekly(1 << eTuesday, 1, maxDate())); }, 0, kModified},
      {"daily rule for weekly", true, [](CDateBkRecord& r) { return r.SetRepDaily(CDayName(eMonday, 1, maxDate())); },
       0, kModified},
      {"first rule", false,
       [](CDateBkRecord& r) { return r.SetRepMonthlyByDate(CDateOfMonth(2, 1, maxDate())); }, 0, kModified},
      {"add exception", true, [](CDateBkRecord& r) { return r.AddException(At(1997, 6, 16)); }, 0, kModified},
      {"exception without rule", false, [](CDateBkRecord& r) { return r.AddException(At(1997, 6, 16)); },
       eNotRepeating, kNone},
      {"remove absent exception", true, [](CDateBkRecord& r) { return r.RemoveException(At(1997, 6, 16)); }, -1,
       kNone},
  };
  for (const Case& c : cases) {
    // A new table for each case keeps the rule and status of one from reaching the next.
    CDateBkTable table;
    // The second argument turns change tracking on. Only then do the setters compare the old value
    // with the new one and mark the row as modified.
    CDateBkRecord rec(table, 1);
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    rec.SetStartTime(At(1997, 6, 2, 10));
    rec.SetAlarmAdvTime(10);
    if (c.weekly) rec.SetRepWeekly(CWeekly(1 << eMonday, 1, maxDate()));
    // The status is reset after all the preparation, because the append and the setters above mark
    // the row themselves. What is read below then comes from the tested change alone.
    rec.SetStatus(kNone);
    // A change that fails, such as adding an exception without a rule or removing an absent one,
    // must leave the status at none.
    EXPECT_EQ(c.change(rec), c.result) << c.name;
    EXPECT_EQ(Status(rec), c.status) << c.name;
  }
}

TEST_F(DateBook, RepeatQueriesFollowTheRuleKind) {
  CDateBkTable table;
  CDateBkRecord rec(table, 0);
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);
  rec.SetStartTime(At(1997, 6, 2, 10));
  struct Case {
    const char* name;
    long (*set)(CDateBkRecord&);
    int (CDateBkRecord::*query)() const;
  } cases[] = {
      {"daily", [](CDateBkRecord& r) { return r.SetRepDaily(CDayName(eMonday, 1, maxDate())); },
       &CDateBkRecord::IsRepDaily},
      {"weekly", [](CDateBkRecord& r) { return r.SetRepWeekly(CWeekly()); }, &CDateBkRecord::IsRepWeekly},
      {"monthly by day", [](CDateBkRecord& r) { return r.SetRepMonthlyByDay(CDayOfMonth()); },
       &CDateBkRecord::IsRepMonthlyByDay},
      {"monthly by date", [](CDateBkRecord& r) { return r.SetRepMonthlyByDate(CDateOfMonth()); },
       &CDateBkRecord::IsRepMonthlyByDate},
      {"yearly by date", [](CDateBkRecord& r) { return r.SetRepYearlyByDate(CDateOfYear()); },
       &CDateBkRecord::IsRepYearlyByDate},
  };
  for (const Case& c : cases) {
    // All cases use the same record, so each rule has to replace the one before it.
    ASSERT_EQ(c.set(rec), 0) << c.name;
    EXPECT_EQ(rec.IsRepeatingEvt(), 1) << c.name;
    // The cases are told apart by address: both loops refer to the same array, so the query must
    // answer 1 for the rule's own case and 0 for the other four.
    for (const Case& other : cases) EXPECT_EQ((rec.*other.query)(), &other == &c ? 1 : 0) << c.name << " " << other.name;
  }
  // None of the five queries covers this kind. It shows only as a repeating event that answers 0
  // to all of them.
  ASSERT_EQ(rec.SetRepYearlyByDay(CDayOfYear()), 0);
  EXPECT_EQ(rec.IsRepeatingEvt(), 1);
  for (const Case& other : cases) EXPECT_EQ((rec.*other.query)(), 0) << "yearly by day: " << other.name;
  // 1997-06-19 is a Thursday in the third week of its month.
  EXPECT_EQ(rec.ApptDayOfWeek(6, 19, 1997), eThursday);
  // The result is the weekday plus seven for every full week before the date in its month: (19 -
  // 1) / 7 = 2, which gives eThursday + 14.
  EXPECT_EQ(rec.DayOfMonthMultiple(6, 19, 1997), eThursday + 7 * 2);
  ASSERT_EQ(rec.StopRepeatingEvt(), 0);
  EXPECT_EQ(rec.IsRepeatingEvt(), 0);
  // The weekday depends on the date alone, yet the call works through the record's rule and fails
  // once that is gone.
  EXPECT_EQ(rec.ApptDayOfWeek(6, 19, 1997), eFieldAccessFailed);
}

TEST_F(DateBook, ExceptionsAreListedThroughTheRecord) {
  CDateBkTable table;
  CDateBkRecord rec(table, 0);
  AddMondays(table, rec);
  // This exception is given at 08:00 and listed below as midnight, like the one from AddMondays.
  ASSERT_EQ(rec.AddException(At(1997, 6, 23, 8)), 0);
  EXPECT_EQ(rec.GetNumExceptions(), 2);
  CDateException cursor;
  ASSERT_EQ(rec.FindFirstException(cursor), 0);
  EXPECT_EQ(Local(cursor.m_Date), "1997-06-09 00:00:00");
  // The cursor carries the position from one call to the next, so the same object has to be passed
  // on. After the last date the list ends with eNoMoreExceptions.
  ASSERT_EQ(rec.FindNextException(cursor), 0);
  EXPECT_EQ(Local(cursor.m_Date), "1997-06-23 00:00:00");
  EXPECT_EQ(rec.FindNextException(cursor), eNoMoreExceptions);
  // The 9th was added with 10:00 and is removed with midnight; the day alone decides which
  // exception is meant.
  ASSERT_EQ(rec.RemoveException(At(1997, 6, 9)), 0);
  EXPECT_EQ(rec.IsException(At(1997, 6, 9, 10)), 0);
  EXPECT_EQ(rec.GetNumExceptions(), 1);
}

TEST_F(DateBook, AlarmsGoOffTheAdvanceBeforeTheStartOrTheNextOccurrence) {
  // These are weekday masks with one bit per day, in the form the weekly rule takes.
  const unsigned char kTuesday = 1 << eTuesday, kSunday = 1 << eSunday;
  // For a single event the starting point plays no part: asked from the year 2000, the alarm is
  // still reported for 1997. An advance of -1 counts as none, so the alarm falls on the start
  // itself, and an unknown unit is taken as minutes.
  struct Case {
    const char* name;
    unsigned char weekDays;  // 0: a single event
    bool untimed;
    int alarm;
    long advance;
    eAlarmUnit unit;
    long from;
    long result;
    const char* trigger;
  } cases[] = {
      {"single, hours", 0, false, 1, 2, eAlarmHours, 0, 0, "1997-06-10 08:00:00"},
      {"single, minutes", 0, false, 1, 15, eAlarmMinutes, At(2000, 1, 1), 0, "1997-06-10 09:45:00"},
      {"single, days", 0, false, 1, 1, eAlarmDays, 0, 0, "1997-06-09 10:00:00"},
      {"single, no advance", 0, false, 1, -1, eAlarmDays, 0, 0, "1997-06-10 10:00:00"},
      {"single, unknown unit", 0, false, 1, 5, static_cast<eAlarmUnit>(7), 0, 0, "1997-06-10 09:55:00"},
      {"alarm off", 0, false, 0, 5, eAlarmMinutes, 0, eFieldAccessFailed, nullptr},
      // Tuesdays at 10:00: the next one after Wednesday 1997-06-11 is the
      // 17th, and its alarm rings before 10:00 that day.
      {"weekly, minutes", kTuesday, false, 1, 5, eAlarmMinutes, At(1997, 6, 11), 0, "1997-06-17 09:55:00"},
      {"weekly, hours", kTuesday, false, 1, 2, eAlarmHours, At(1997, 6, 11), 0, "1997-06-17 08:00:00"},
      // An untimed event's occurrence begins at 00:00.
      {"weekly, untimed", kTuesday, true, 1, 5, eAlarmMinutes, At(1997, 6, 11), 0, "1997-06-16 23:55:00"},
      // Tuesday 1997-10-28 10:00; the advance counts seconds, and the clocks
      // went back an hour on Sunday the 26th.
      {"weekly, across the clock change", kTuesday, false, 1, 3, eAlarmDays, At(1997, 10, 22), 0,
       "1997-10-25 11:00:00"},
      // Sunday 1997-10-26, the day the clocks went back: still 10:00.
      {"weekly, on the clock change", kSunday, false, 1, 5, eAlarmMinutes, At(1997, 10, 22), 0,
       "1997-10-26 09:55:00"},
  };
  for (const Case& c : cases) {
    CDateBkTable table;
    CDateBkRecord rec(table, 0);
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    // 1997-06-10 is a Tuesday, so the Tuesday rule begins on the start date. Weekly cases take the
    // day from the rule and the hour, 10:00, from here unless the event is untimed.
    rec.SetStartTime(At(1997, 6, 10, 10));
    rec.SetAlarmFlag(c.alarm);
    rec.SetAlarmAdvTime(c.advance);
    rec.SetAlarmAdvUnit(c.unit);
    // A mask of 0 leaves the row without a rule, so the alarm is worked out from the start time
    // instead of the next occurrence.
    if (c.weekDays) rec.SetRepWeekly(CWeekly(c.weekDays, 1, maxDate()));
    rec.SetUnTimedFlag(c.untimed);
    long trigger = 0;
    EXPECT_EQ(rec.CalcNextAlarmTrigger(c.from, trigger), c.result) << c.name;
    // When the alarm is off the call fails, and the trigger is left unchecked.
    if (c.trigger) {
      EXPECT_EQ(Local(trigger), c.trigger) << c.name;
    }
  }
}

TEST_F(DateBook, RecordsCompareAndAssignEveryColumnAfterTheIdentity) {
  CDateBkTable table;
  // Both records work on the same table, each placed on its own row by the append that follows.
  CDateBkRecord a(table, 0), b(table, 0);
  AddMondays(table, a);
  a.SetRecordId(1);
  ASSERT_EQ(table.AppendBlankRecord(b), 0);
  b.SetRecordId(2);
  EXPECT_EQ(a == b, 0);
  ASSERT_EQ(b.Assign(a), 0);
  EXPECT_EQ(a == b, 1);
  int id = 0;
  b.GetRecordId(id);
  // Assign copies the record id too, so b loses its 2 and has to be given it again below.
  EXPECT_EQ(id, 1);
  b.SetRecordId(2);
  b.SetStatus(kModified);
  EXPECT_EQ(a == b, 1);  // identity and status do not count
  // The exception goes into b's rule only. If Assign had made both rows share one rule, they would
  // still compare equal here.
  ASSERT_EQ(b.AddException(At(1997, 6, 16)), 0);
  EXPECT_EQ(a == b, 0);  // nor does the repeat field escape the comparison
  // The extra exception is taken out first, so that the difference found next comes from the note.
  ASSERT_EQ(b.RemoveException(At(1997, 6, 16)), 0);
  b.SetNote(Cp("otra"));
  EXPECT_EQ(a == b, 0);
}

TEST_F(DateBook, DuplicatesCopyAllWithIdentityAndLittleWithout) {
  CDateBkTable table;
  CDateBkRecord src(table, 0);
  AddMondays(table, src);
  src.SetRecordId(5);
  src.SetStatus(kModified);
  src.SetArchiveBit(1);
  src.SetNote(Cp("Sala 3"));
  src.SetPrivate(1);
  src.SetUnTimedFlag(1);
  src.SetAlarmFlag(1);
  src.SetAlarmAdvTime(30);

  CDateBkRecord copy(table, 0);
  ASSERT_EQ(table.AppendDuplicateRecord(src, copy, 1), 0);
  EXPECT_EQ(table.GetRecordCount(), 2);
  // The comparison ignores identity and status, which is why those two are checked separately
  // below.
  EXPECT_EQ(copy == src, 1);
  int id = 0;
  copy.GetRecordId(id);
  EXPECT_EQ(id, 5);
  // The archive bit travels with the status, so the copy shows both together.
  EXPECT_EQ(Status(copy), kModified | 0x80);
  // The exceptions belong to the repeat field and are copied along with the rule.
  EXPECT_EQ(copy.IsException(At(1997, 6, 9)), 1);

  // Without identity only the untimed flag, the rule and the note come.
  CDateBkRecord bare(table, 0);
  ASSERT_EQ(table.AppendDuplicateRecord(src, bare, 0), 0);
  EXPECT_EQ(bare.IsUnTimed(), 1);
  EXPECT_EQ(bare.IsRepWeekly(), 1);
  EXPECT_EQ(bare.GetNumExceptions(), 1);
  EXPECT_EQ(Note(bare), "Sala 3");
  EXPECT_EQ(Description(bare), "");
  // The source has its alarm on with an advance of 30, but the new row keeps the blank default.
  // Its status is likewise that of an added row, not the source's.
  EXPECT_EQ(bare.IsAlarmSet(), 0);
  EXPECT_EQ(Status(bare), kAdded);

  // This record was never placed on a row, so there is nothing to copy. The call fails before a
  // row is added, and the count stays at the source and its two duplicates.
  CDateBkRecord detached(table, 0);
  EXPECT_EQ(table.AppendDuplicateRecord(detached, bare, 1), -1);
  EXPECT_EQ(table.GetRecordCount(), 3);
}

}  // namespace
