// Repeat fields in a table file: a table that builds them for its repeat
// column keeps each row's rule and exceptions through saving and opening.
#include <gtest/gtest.h>

#include <memory>

#include "core/table.h"
#include "dates/repeat_field.h"
#include "dates_support.h"
#include "test_support/temp_dir.h"
#include "test_table.h"

namespace {

using ledra_test::At;

// Two tests build a five-column table whose last column holds a repeat field, save it in a
// temporary folder and open it with a second table object. Both tables take their columns from the
// same schema and their repeat cells from one ConstructProperField override, so the cells can be
// reached as the same class before and after the file. A record is a movable view:
// AppendBlankRecord puts it on the new row, and AlignFieldPointers moves it to the row that starts
// at a given slot.
constexpr int kRepeatColumn = 4;

class CRepeatSchema : public CBaseSchema {
 public:
  CRepeatSchema() : CBaseSchema(0x36) {}
  long DiscoverSchema() override {
    const WORD kinds[] = {eIntegerType, eIntegerType, eIntegerType, eDateType, eRepeatType};
    m_FieldsPerRow = 5;
    m_FieldTypes.SetSize(5);
    for (int c = 0; c < 5; ++c) m_FieldTypes[c] = kinds[c];
    m_RecordIdPos = 0;
    m_RecordStatusPos = 1;
    m_PlacementPos = 2;
    return 0;
  }
};

// The way a date book builds its cells: the repeat kind itself, the rest
// through the base.
class CRepeatTable : public CBaseTable {
 public:
  CRepeatTable() : CBaseTable(kDateBookTableSignature) {
    m_pSchema = std::make_unique<CRepeatSchema>();
    // The columns are set by this call, not by the schema's constructor, so it has to come before
    // the first row is built.
    m_pSchema->DiscoverSchema();
  }

 protected:
  long ConstructProperField(eFieldTypes kind, CBaseField** out) override {
    if (kind != eRepeatType) return CBaseTable::ConstructProperField(kind, out);
    *out = new CRepeateEvtField;
    return 0;
  }
};

class CRepeatRecord : public CBaseRecord {
 public:
  explicit CRepeatRecord(CBaseTable& table) : CBaseRecord(table, 0) {}
  CRepeateEvtField* Repeat() const { return TypedFieldAt<CRepeateEvtField>(kRepeatColumn, eRepeatType); }
};

class RepeatTable : public ledra_test::ZoneTest {
 protected:
  TestDir dir;
};

TEST_F(RepeatTable, RowsKeepTheirRulesThroughTheFile) {
  const std::string path = dir.Path("dates.dat");
  {
    CRepeatTable table;
    CRepeatRecord rec(table);
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    ASSERT_NE(rec.Repeat(), nullptr);
    // The mask has Monday's bit alone, and 9 June 1997 was a Monday, so the exception below
    // removes a day the rule really covers.
    rec.Repeat()->SetRepWeekly(CWeekly(1 << eMonday, 1, maxDate()));
    rec.Repeat()->AddException(At(1997, 6, 9));
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);  // a single event
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    rec.Repeat()->SetRepYearlyByDate(CDateOfYear(eMarch, 10, 2, maxDate()));
    ASSERT_EQ(table.SaveTo(path.c_str()), 0);
    table.DumpRecords(dir.Path("dump.txt").c_str(), 0);
  }
  const std::string dump = dir.Read("dump.txt");
  // The new row has status 1, and its date is time 0 shown in the fixture's zone, one hour ahead
  // of UTC. The cut at the line feed leaves the carriage return in the text.
  EXPECT_EQ(dump.substr(0, dump.find('\n')), R"("0","1","2147483647","01/01/70 01:00:00","REPEAT")" "\r");

  CRepeatTable loaded;
  ASSERT_EQ(loaded.OpenFrom(path.c_str()), 0);
  ASSERT_EQ(loaded.GetRecordCount(), 3);
  CRepeatRecord rec(loaded);
  const char* classes[] = {"CWeekly", nullptr, "CDateOfYear"};
  for (int row = 0; row < 3; ++row) {
    // The argument counts fields, not rows: row 2 starts at slot 2 * 5 = 10.
    ASSERT_EQ(loaded.AlignFieldPointers(row * 5, rec), 0);
    const CRepeateDayInfo* rule = nullptr;
    if (!classes[row]) {
      EXPECT_EQ(rec.Repeat()->GetRepeateInfo(rule), -1) << row;
      continue;
    }
    ASSERT_EQ(rec.Repeat()->GetRepeateInfo(rule), 0) << row;
    EXPECT_STREQ(rule->GetRuntimeClass()->m_lpszClassName, classes[row]);
  }
  ASSERT_EQ(loaded.AlignFieldPointers(0, rec), 0);
  // The exception was added without an hour and is asked for at ten, so it must match by day.
  EXPECT_EQ(rec.Repeat()->IsException(At(1997, 6, 9, 10)), 1);
}

TEST_F(RepeatTable, AFileWithAForeignRuleClassIsUnreadable) {
  const std::string path = dir.Path("dates.dat");
  {
    CRepeatTable table;
    CRepeatRecord rec(table);
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    rec.Repeat()->SetRepDaily(CDayName());
    ASSERT_EQ(table.SaveTo(path.c_str()), 0);
  }
  // Rename the rule's class in place to one that is no rule.
  std::string bytes = dir.Read("dates.dat");
  const std::size_t at = bytes.find("CDayName");
  ASSERT_NE(at, std::string::npos);
  // Both names have eight letters, so a stored length still fits and the later bytes keep their
  // places.
  bytes.replace(at, 8, "CBaseTab");
  dir.Write("dates.dat", bytes);

  CRepeatTable loaded;
  EXPECT_EQ(loaded.OpenFrom(path.c_str()), eFileUnreadable);
}

}  // namespace
