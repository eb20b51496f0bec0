// Rows of a table: appending, purging, placement, the text dump.
#include <gtest/gtest.h>

#include "test_support/temp_dir.h"
#include "test_support/time_zone.h"
#include "test_table.h"

namespace {

using namespace ledra_test;

// Exercises the generic table through an eight-column table, a three-column one and a bare one
// without schema. Fields lie in one flat array, so row r starts at slot r * kColumns, and a record
// is a view that appending or AlignFieldPointers moves to a row. The tests append rows, realign
// the record after a purge and read values back through it; the dump test compares whole files.
TEST(TableRows, AppendBlankRecordAddsAnAddedRowPlacedLast) {
  CTestTable table;
  CTestRecord rec(table, 1);
  EXPECT_EQ(table.GetRecordCount(), 0);
  EXPECT_EQ(table.AtEof(0), 1);
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);
  EXPECT_EQ(table.GetRecordCount(), 1);
  EXPECT_EQ(rec.Attached(), 1);
  EXPECT_EQ(rec.Status(), 1);
  EXPECT_EQ(rec.Placement(), 0x7FFFFFFF);
  EXPECT_EQ(rec.Id(), 0);
  EXPECT_EQ(rec.Text(), "");
  EXPECT_EQ(rec.Code(), "");
  EXPECT_EQ(table.AtEof(0), 1);  // the only row is the last
  table.AppendBlankRecord(rec);
  EXPECT_EQ(table.AtEof(0), 0);
  EXPECT_EQ(table.AtEof(kColumns), 1);
  // Two rows take slots 0 to 15, so 16 is the first start past the end and is refused like a
  // negative one.
  EXPECT_EQ(table.AlignFieldPointers(2 * kColumns, rec), -1);
  EXPECT_EQ(table.AlignFieldPointers(-1, rec), -1);
}

TEST(TableRows, AppendStopsAtTheGrowthLimitAndLeavesTheTableAsItWas) {
  CNarrowTable table;
  CBaseRecord rec(table, 0);
  const long rows = CBaseFieldArray::kMaxElements / 3;  // 103,765 rows, one slot short of the limit
  for (long r = 0; r < rows; ++r) ASSERT_EQ(table.AppendBlankRecord(rec), 0) << r;
  EXPECT_EQ(table.SlotCount(), 311295);
  // The limit is 311,296 slots, so the new row's first field still fits; the unchanged slot count
  // shows that it is taken back.
  EXPECT_EQ(table.AppendBlankRecord(rec), -1);  // the row's second field does not fit
  EXPECT_EQ(table.SlotCount(), 311295);
  EXPECT_EQ(table.GetRecordCount(), rows);
  EXPECT_EQ(rec.GetOffset(), rows - 1);  // still on the last row that fitted
}

TEST(TableRows, PurgeDropsDeletedAndArchivedRowsKeepingTheOrder) {
  CTestTable table;
  CTestRecord rec(table);
  // 0x14 holds bit 4 beside another bit, so deletion is tested as a bit, not by equality. Statuses
  // 0, 2 and 1 survive: ids 1, 4 and 6.
  const int statuses[] = {0, 4, 0x80, 2, 0x14, 1};
  for (int i = 0; i < 6; ++i) AppendRow(table, rec, i + 1, "x", statuses[i]);
  // Row 3 is id 4; the purge makes it row 1, where its pointer is compared again.
  table.AlignFieldPointers(3 * kColumns, rec);
  CBaseField* keptField = rec.Field(kText);
  ASSERT_EQ(table.PurgeDeletedRecords(), 0);
  ASSERT_EQ(table.GetRecordCount(), 3);
  const int kept[] = {1, 4, 6};
  for (int r = 0; r < 3; ++r) {
    table.AlignFieldPointers(r * kColumns, rec);
    EXPECT_EQ(rec.Id(), kept[r]) << r;
  }
  table.AlignFieldPointers(kColumns, rec);
  EXPECT_EQ(rec.Field(kText), keptField);  // kept rows keep their field objects

  ASSERT_EQ(table.PurgeDeletedRecords(), 0);  // nothing to purge
  EXPECT_EQ(table.GetRecordCount(), 3);
  ASSERT_EQ(table.PurgeAllRecords(), 0);
  EXPECT_EQ(table.GetRecordCount(), 0);
}

TEST(TableRows, ClearPlacementFieldZeroesEveryRow) {
  CTestTable table;
  CTestRecord rec(table);
  for (int i = 0; i < 3; ++i) AppendRow(table, rec, i, "x");
  ASSERT_EQ(table.ClearPlacementField(), 0);
  for (int r = 0; r < 3; ++r) {
    table.AlignFieldPointers(r * kColumns, rec);
    EXPECT_EQ(rec.Placement(), 0) << r;
    EXPECT_EQ(rec.Status(), 0) << r;
  }
}

TEST(TableRows, ATableWithoutSchemaRefusesRowOperations) {
  CBaseTable table(kMemoTableSignature);
  CBaseRecord rec(table, 1);
  EXPECT_EQ(table.AppendBlankRecord(rec), -1);
  EXPECT_EQ(table.PurgeDeletedRecords(), -1);
  EXPECT_EQ(table.ClearPlacementField(), 0);
  EXPECT_EQ(table.GetFieldCount(), 0);
  EXPECT_EQ(table.GetRecordCount(), 0);
  const CBaseSchema* schema = nullptr;
  EXPECT_EQ(table.GetMySchema(schema), -1);
  EXPECT_EQ(table.AppendDuplicateRecord(rec, rec, 1), -1);
}

TEST(TableDump, RowsBecomeQuotedValuesEndingInCrLf) {
  TimeZoneGuard zone("Europe/Madrid");
  TestDir dir;
  const std::string path = dir.Path("dump.txt");
  CTestTable table;
  CTestRecord rec(table);
  table.DumpRecords(path.c_str(), 0);
  EXPECT_EQ(dir.Read("dump.txt"), "");  // created, and empty without rows

  AppendRow(table, rec, 7, "di \"hola\"\r\nadi\xF3s", 0, 3);
  rec.SetPrivate(5);
  rec.SetWhen(1000000000);  // 2001-09-09 01:46:40 UTC, summer time in Madrid
  rec.SetCode("zz");
  AppendRow(table, rec, -8, "", 1, 0);
  // Quotes and line breaks inside a text are written unescaped, so a row can span lines. The flag
  // 5 prints as 1, and the last column prints ALPHA both for "zz" and for a blank. The second
  // row's date was never set and prints as time 0, which is 01:00 in Madrid.
  const std::string expected =
      "\"7\",\"0\",\"2147483647\",\"di \"hola\"\r\nadi\xF3s\",\"1\",\"3\",\"09/09/01 03:46:40\",\"ALPHA\"\r\n"
      "\"-8\",\"1\",\"2147483647\",\"\",\"0\",\"0\",\"01/01/70 01:00:00\",\"ALPHA\"\r\n";
  table.DumpRecords(path.c_str(), 0);
  EXPECT_EQ(dir.Read("dump.txt"), expected);
  // A second argument of 1 adds to the file; 0 replaces it.
  table.DumpRecords(path.c_str(), 1);
  EXPECT_EQ(dir.Read("dump.txt"), expected + expected);
  table.DumpRecords(path.c_str(), 0);
  EXPECT_EQ(dir.Read("dump.txt"), expected);
  table.DumpRecords(dir.Path("missing/dump.txt").c_str(), 0);  // cannot be opened: nothing happens
}

}  // namespace
