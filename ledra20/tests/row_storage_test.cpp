// Schemas, the field array and its growth, and records over a table's rows.
#include <gtest/gtest.h>

#include "test_table.h"

namespace {

using namespace ledra_test;

TEST(FieldArray, GrowsByChunksUpToTheLimit) {
  CBaseFieldArray array;
  EXPECT_EQ(array.RemoveAll(), -1);  // no storage yet
  CIntegerField field;
  for (long i = 0; i < 16384; ++i) ASSERT_EQ(array.AddElement(&field), 0);
  EXPECT_EQ(array.ElementAt(16384), nullptr);  // one past the last reads as null
  EXPECT_EQ(array.AddElement(&field), 0);      // the 16,385th takes a second chunk
  EXPECT_EQ(array[16384], &field);
  for (long i = array.GetSize(); i < 311296; ++i) ASSERT_EQ(array.AddElement(&field), 0);
  EXPECT_EQ(array.AddElement(&field), -1);  // the 311,297th
  EXPECT_EQ(array.GetSize(), 311296);
  EXPECT_EQ(array.ElementAt(311296), nullptr);
  EXPECT_EQ(array.RemoveAll(), 0);
  EXPECT_EQ(array.GetSize(), 0);
}

TEST(FieldArray, IndexesOutsideTheElementsAreHarmless) {
  CBaseFieldArray array;
  CIntegerField a, b;
  EXPECT_EQ(array.ElementAt(0), nullptr);
  EXPECT_EQ(array.SetAt(&a, 0), -1);
  array.AddElement(&a);
  array.AddElement(&b);
  EXPECT_EQ(array.ElementAt(-5), &a);  // a negative index is taken as 0
  array.ElementAt(2) = &b;              // writing past the end changes nothing
  EXPECT_EQ(array.ElementAt(2), nullptr);
  EXPECT_EQ(array.GetSize(), 2);
  EXPECT_EQ(array.SetAt(&a, 2), -1);
  EXPECT_EQ(array.SetAt(&a, 1), 0);
  EXPECT_EQ(array[1], &a);
}

TEST(Schema, EmptyForgetsTheColumnsButNotTheCategoryPosition) {
  CTestSchema schema;
  schema.DiscoverSchema();
  EXPECT_EQ(schema.Empty(), kColumns);
  EXPECT_EQ(schema.GetFieldsPerRow(), 0);
  EXPECT_EQ(schema.GetRecordIdPos(), -1);
  EXPECT_EQ(schema.GetRecordStatusPos(), -1);
  EXPECT_EQ(schema.GetPlacementPos(), -1);
  EXPECT_EQ(schema.GetCategoryIdPos(), kCategory);
  const CWordArray* kinds = nullptr;
  schema.GetFieldTypes(kinds);
  EXPECT_EQ(kinds->GetSize(), 0);
}

TEST(Record, ADetachedRecordReachesNothing) {
  CTestTable table;
  CTestRecord rec(table, 1);
  int out = 42;
  EXPECT_EQ(rec.GetRecordId(out), eFieldAccessFailed);
  EXPECT_EQ(rec.SetRecordId(1), eFieldAccessFailed);
  EXPECT_EQ(rec.GetStatus(out), eFieldAccessFailed);
  EXPECT_EQ(rec.SetStatus(2), eFieldAccessFailed);
  EXPECT_EQ(rec.SetArchiveBit(1), eFieldAccessFailed);
  EXPECT_EQ(rec.GetCategoryId(out), eFieldAccessFailed);
  EXPECT_EQ(rec.SetCategoryId(3), eFieldAccessFailed);
  EXPECT_EQ(rec.GetPlacementPos(out), eFieldAccessFailed);
  EXPECT_EQ(rec.SetPlacementPos(3), eFieldAccessFailed);
  EXPECT_EQ(out, 42);
  EXPECT_EQ(rec.IsNone() + rec.IsAdded() + rec.IsModified() + rec.IsDeleted() + rec.IsPending() + rec.IsArchived(), 0);
  EXPECT_EQ(rec.GetOffset(), -1);
  EXPECT_EQ(rec.GetRawDataSize(), -1);
}

TEST(Record, StatusBitsFollowTheirRules) {
  CTestTable table;
  CTestRecord rec(table);
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);

  rec.SetRawStatus(0x82);
  rec.SetStatus(4);
  EXPECT_EQ(rec.Status(), 0x84);
  rec.SetArchiveBit(0);
  EXPECT_EQ(rec.Status(), 0x04);
  rec.SetArchiveBit(1);
  EXPECT_EQ(rec.Status(), 0x84);
  rec.SetRawStatus(0x1005);
  rec.SetStatus(8);
  EXPECT_EQ(rec.Status(), 0x1008);  // higher bits stay

  struct Case {
    int status;
    int none, added, modified, deleted, pending, archived;
  } cases[] = {
      {0x00, 1, 0, 0, 0, 0, 0}, {0x01, 0, 1, 0, 0, 0, 0}, {0x02, 0, 0, 1, 0, 0, 0}, {0x04, 0, 0, 0, 1, 0, 0},
      {0x08, 0, 0, 0, 0, 1, 0}, {0x05, 0, 0, 0, 0, 0, 0}, {0x10, 1, 0, 0, 0, 0, 1}, {0x20, 1, 0, 0, 0, 0, 1},
      {0x40, 1, 0, 0, 0, 0, 1}, {0x84, 0, 0, 0, 1, 0, 1},
  };
  for (const Case& c : cases) {
    rec.SetRawStatus(c.status);
    EXPECT_EQ(rec.IsNone(), c.none) << std::hex << c.status;
    EXPECT_EQ(rec.IsAdded(), c.added) << std::hex << c.status;
    EXPECT_EQ(rec.IsModified(), c.modified) << std::hex << c.status;
    EXPECT_EQ(rec.IsDeleted(), c.deleted) << std::hex << c.status;
    EXPECT_EQ(rec.IsPending(), c.pending) << std::hex << c.status;
    EXPECT_EQ(rec.IsArchived(), c.archived) << std::hex << c.status;
  }
}

TEST(Record, TrackedSettersMarkARealChangeAsModified) {
  struct Case {
    unsigned short trackMode;
    int status;
    int newCategory;
    int expectedStatus;
  } cases[] = {
      {1, 0x00, 5, 0x00},  // same value: no change
      {1, 0x00, 6, 0x02},
      {1, 0x01, 6, 0x01},  // an added record stays added
      {1, 0x81, 6, 0x82},  // added with other bits is tracked; the archive bit stays
      {0, 0x00, 6, 0x00},  // without tracking the status is never touched
      {2, 0x00, 6, 0x00},
  };
  for (const Case& c : cases) {
    CTestTable table;
    CTestRecord rec(table, c.trackMode);
    AppendRow(table, rec, 1, "x", c.status, 5);
    EXPECT_EQ(rec.SetCategoryId(c.newCategory), 0);
    EXPECT_EQ(rec.Category(), c.newCategory);
    EXPECT_EQ(rec.Status(), c.expectedStatus) << "mode " << c.trackMode << " status " << c.status;
  }
  // Record id and placement never touch the status.
  CTestTable table;
  CTestRecord rec(table, 1);
  AppendRow(table, rec, 1, "x", 0);
  rec.SetRecordId(99);
  rec.SetPlacementPos(7);
  EXPECT_EQ(rec.Status(), 0);
  // Text comparison ignores leading blanks, so adding them is no change.
  rec.SetText("  x");
  EXPECT_EQ(rec.Text(), "  x");
  EXPECT_EQ(rec.Status(), 0);
  rec.SetText("X");
  EXPECT_EQ(rec.Status(), 2);
}

TEST(Record, RawDataSizeAndOffset) {
  CTestTable table;
  CTestRecord first(table), second(table);
  AppendRow(table, first, 1, "abcdefghij");
  first.SetCode("xyz");
  AppendRow(table, second, 2, "");
  // id, status, placement, text, flag, category, date, alpha
  EXPECT_EQ(first.GetRawDataSize(), 4 + 4 + 4 + 10 + 4 + 4 + 4 + 3);
  EXPECT_EQ(second.GetRawDataSize(), 4 * 6);
  EXPECT_EQ(first.GetOffset(), 0);
  EXPECT_EQ(second.GetOffset(), 1);
}

// A row whose columns hold fields of other classes than their kinds say (a
// file may describe its own columns) is never read through the wrong class.
TEST(Record, TypedAccessNeedsTheColumnsOwnClass) {
  CTestTable table;
  CTestRecord rec(table, 1);
  AppendRow(table, rec, 1, "x");
  CStringField* text = dynamic_cast<CStringField*>(rec.Field(kText));
  CIntegerField* placement = dynamic_cast<CIntegerField*>(rec.Field(kPlacement));
  ASSERT_TRUE(text && placement);
  // Through the base operator= a field can take another kind's number.
  static_cast<CBaseField&>(*text) = CIntegerField(0);
  EXPECT_EQ(rec.Text(), "");               // not a text any more
  EXPECT_EQ(rec.SetText("y"), eFieldAccessFailed);
  static_cast<CBaseField&>(*placement) = CStringField("", 0);
  int out;
  EXPECT_EQ(rec.GetPlacementPos(out), eFieldAccessFailed);
  EXPECT_EQ(rec.GetRawDataSize(), -1);
}

}  // namespace
