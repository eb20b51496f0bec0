// Walking a table with an iterator: table order, the bookkeeping sorts and
// finding rows by key.
#include <gtest/gtest.h>

#include "iterator_test_support.h"

namespace {

using namespace ledra_test;
using Ids = std::vector<int>;

// Rows given as (record id, status, category).
struct Row {
  int id;
  // Rows with 4 or 0x84 are passed over when a walk skips deleted rows; a row with 2 is not.
  int status;
  int category;
};

// Appends to whatever the table already holds, so a test can call it again to add rows after a
// sort. Every row has the text "x", so a text key never separates two of them.
void Fill(CTestTable& table, const std::vector<Row>& rows) {
  CTestRecord rec(table);
  for (const Row& row : rows) AppendRow(table, rec, row.id, "x", row.status, row.category);
}

TEST(IteratorWalk, UnsortedItWalksTheTableInOrder) {
  CTestTable table;
  Fill(table, {{30, 0, 0}, {10, 0, 0}, {20, 0, 0}});
  CBaseIterator it(table);
  CTestRecord rec(table);
  EXPECT_EQ(WalkIds(it, rec), (Ids{30, 10, 20}));
  EXPECT_EQ(it.FindNext(rec, 0), -1);  // past the end it stays there

  ASSERT_EQ(it.GetAt(rec, 2), 0);
  EXPECT_EQ(rec.Id(), 20);
  long row = -1;
  // Positions count from 0, so the third row is 2.
  ASSERT_EQ(it.GetCurrentRowPosition(row), 0);
  EXPECT_EQ(row, 2);
  ASSERT_EQ(it.FindNext(rec, 0), -1);  // GetAt moved the walk to the last row
  // Once the walk has run off the end there is no current row to report.
  EXPECT_EQ(it.GetCurrentRowPosition(row), eFieldAccessFailed);
}

TEST(IteratorWalk, IndexesOutsideTheRowsAndEmptyTablesFail) {
  CTestTable table;
  CBaseIterator it(table);
  CTestRecord rec(table);
  // An empty table answers eNoRecord for any index, whereas a table with rows answers
  // eFieldAccessFailed for an index outside them.
  EXPECT_EQ(it.GetAt(rec, 0), eNoRecord);
  EXPECT_EQ(it.FindFirst(rec, 0), eNoRecord);
  EXPECT_EQ(it.FindNext(rec, 0), -1);
  long row = -1;
  EXPECT_EQ(it.GetCurrentRowPosition(row), eFieldAccessFailed);
  EXPECT_EQ(it.SortByRecordId(), -1);

  Fill(table, {{1, 0, 0}, {2, 0, 0}});
  EXPECT_EQ(it.GetAt(rec, 2), eFieldAccessFailed);
  EXPECT_EQ(it.GetAt(rec, -1), eFieldAccessFailed);
  // The same index is tried again after sorting, because GetAt then counts sorted entries instead
  // of table rows and needs its limit there too.
  ASSERT_EQ(it.SortByRecordId(), 0);
  EXPECT_EQ(it.GetAt(rec, 2), eFieldAccessFailed);
  EXPECT_EQ(rec.Attached(), 0);  // never attached by the failures
}

TEST(IteratorWalk, DeletedRowsAreSkippedOnlyWhenAsked) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    bool sortById;
    Ids skipping;
    Ids all;
  } cases[] = {
      {"deleted first, table order", {{1, 4, 0}, {2, 0, 0}, {3, 4, 0}, {4, 2, 0}}, false, {2, 4}, {1, 2, 3, 4}},
      {"deleted first, key order", {{4, 4, 0}, {3, 0, 0}, {2, 0x84, 0}, {1, 4, 0}}, true, {3}, {1, 2, 3, 4}},
      {"all deleted", {{1, 4, 0}, {2, 0x84, 0}}, false, {}, {1, 2}},
  };
  for (const Case& c : cases) {
    CTestTable table;
    Fill(table, c.rows);
    CBaseIterator it(table);
    if (c.sortById) {
      ASSERT_EQ(it.SortByRecordId(), 0) << c.name;
    }
    CTestRecord rec(table);
    // Both walks use one iterator, so the second also shows that FindFirst starts over after a
    // walk has ended. In the second case the key order is 1, 2, 3, 4 and only row 3 is not
    // deleted.
    EXPECT_EQ(WalkIds(it, rec, 1), c.skipping) << c.name;
    EXPECT_EQ(WalkIds(it, rec, 0), c.all) << c.name;
  }
  CTestTable table;
  Fill(table, {{1, 4, 0}, {2, 4, 0}});
  CBaseIterator it(table);
  CTestRecord rec(table);
  EXPECT_EQ(it.FindFirst(rec, 1), -1);
  long row = 0;
  EXPECT_EQ(it.GetCurrentRowPosition(row), eFieldAccessFailed);  // nothing reached
  // The failed search does no lasting harm: the same iterator finds row 1 once deleted rows are
  // accepted.
  ASSERT_EQ(it.FindFirst(rec, 0), 0);
  EXPECT_EQ(rec.Id(), 1);
}

TEST(IteratorSort, RecordIdOrderFindsRowsByBisection) {
  CTestTable table;
  Fill(table, {{50, 0, 0}, {-7, 0, 0}, {12, 0, 0}, {3, 0, 0}, {99, 0, 0}});
  CBaseIterator it(table);
  CTestRecord rec(table);
  EXPECT_EQ(it.FindByRecordId(12, rec), eRecordNotFound);  // not sorted yet
  ASSERT_EQ(it.SortByRecordId(), 0);
  EXPECT_EQ(WalkIds(it, rec), (Ids{-7, 3, 12, 50, 99}));
  // These ids cover all five sorted entries, including both ends, where a bisection with a wrong
  // bound would miss.
  for (int id : {50, -7, 12, 3, 99}) {
    ASSERT_EQ(it.FindByRecordId(id, rec), 0) << id;
    EXPECT_EQ(rec.Id(), id);
  }
  // 4 would lie between 3 and 12. eKeyNotFound means the search ran and found nothing;
  // eRecordNotFound means the iterator is not sorted by that column.
  EXPECT_EQ(it.FindByRecordId(4, rec), eKeyNotFound);
  EXPECT_EQ(rec.Id(), 99);  // a failed find leaves the record where it was

  // The walk goes on in key order from the row found; the row position is the table's.
  ASSERT_EQ(it.FindByRecordId(3, rec), 0);
  // Id 3 was appended fourth, so its table row is 3 although it is entry 1 in key order.
  long row = -1;
  ASSERT_EQ(it.GetCurrentRowPosition(row), 0);
  EXPECT_EQ(row, 3);
  ASSERT_EQ(it.FindNext(rec, 0), 0);
  EXPECT_EQ(rec.Id(), 12);
  // On a sorted iterator index 0 is the smallest key, -7, and not the first table row, 50.
  ASSERT_EQ(it.GetAt(rec, 0), 0);
  EXPECT_EQ(rec.Id(), -7);

  EXPECT_EQ(it.FindByCatId(0, rec), eRecordNotFound);  // sorted by another column
  ASSERT_EQ(it.UnSort(), 0);
  EXPECT_EQ(WalkIds(it, rec), (Ids{50, -7, 12, 3, 99}));
}

TEST(IteratorSort, CategoryFindGivesTheFirstOfTheCategoryThenTheRest) {
  CTestTable table;
  Fill(table, {{1, 0, 3}, {2, 0, 1}, {3, 0, 3}, {4, 0, 7}, {5, 0, 1}, {6, 0, 3}});
  CBaseIterator it(table);
  CTestRecord rec(table);
  ASSERT_EQ(it.SortByCatId(), 0);
  ASSERT_EQ(it.FindByCatId(3, rec), 0);
  EXPECT_EQ(rec.Category(), 3);
  // The row is remembered instead of an id, since the order among rows of equal category is not
  // something this test relies on.
  const long first = rec.GetOffset();
  ASSERT_EQ(it.GetAt(rec, 2), 0);  // entries 0 and 1 are category 1
  EXPECT_EQ(rec.GetOffset(), first);
  std::vector<int> categories;
  // The find only sets the starting point. The walk does not stop at the end of category 3 but
  // runs on into 7, so a caller who wants one category must check it on each row.
  for (long r = it.FindByCatId(3, rec); r == 0; r = it.FindNext(rec, 0)) categories.push_back(rec.Category());
  EXPECT_EQ(categories, (Ids{3, 3, 3, 7}));
  EXPECT_EQ(it.FindByCatId(2, rec), eKeyNotFound);
}

// A single row also has no differing keys, but it still counts as sorted and can be found. From
// two rows on, equal keys give eKeysAllEqual and leave no sort behind, so the find by category
// fails.
TEST(IteratorSort, AllEqualKeysLeaveTheTableOrderFromTwoRowsOn) {
  struct Case {
    const char* name;
    std::vector<Row> rows;
    long expected;
    bool sorted;
  } cases[] = {
      {"one row", {{1, 0, 5}}, 0, true},
      {"two rows, one category", {{1, 0, 5}, {2, 0, 5}}, eKeysAllEqual, false},
      {"two categories", {{1, 0, 5}, {2, 0, 4}}, 0, true},
  };
  for (const Case& c : cases) {
    CTestTable table;
    Fill(table, c.rows);
    CBaseIterator it(table);
    CTestRecord rec(table);
    EXPECT_EQ(it.SortByCatId(), c.expected) << c.name;
    EXPECT_EQ(it.FindByCatId(5, rec) == 0, c.sorted) << c.name;
    // The rows of each case share one placement, so even the case with two categories reports
    // equal keys here.
    const long placed = c.rows.size() == 1 ? 0 : static_cast<long>(eKeysAllEqual);  // all placed last
    EXPECT_EQ(it.SortByPlacementField(), placed) << c.name;
  }
}

TEST(IteratorSort, PlacementOrderFindsAPlacedRow) {
  CTestTable table;
  Fill(table, {{1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  CTestRecord rec(table);
  // 0x7FFFFFFF is the largest int and sorts last, while the negative value sorts first, which
  // gives ids 3, 1, 2.
  const int placements[] = {20, 0x7FFFFFFF, -5};
  for (int r = 0; r < 3; ++r) {
    table.AlignFieldPointers(r * kColumns, rec);
    rec.SetPlacementPos(placements[r]);
  }
  CBaseIterator it(table);
  ASSERT_EQ(it.SortByPlacementField(), 0);
  EXPECT_EQ(WalkIds(it, rec), (Ids{3, 1, 2}));
  ASSERT_EQ(it.FindByPlacementField(20, rec), 0);
  EXPECT_EQ(rec.Id(), 1);
  EXPECT_EQ(it.FindByPlacementField(21, rec), eKeyNotFound);
}

TEST(IteratorSort, StatusOrderIsDescendingAndAllEqualUnsorts) {
  CTestTable table;
  Fill(table, {{1, 1, 0}, {2, 8, 0}, {3, 0, 0}, {4, 4, 0}, {5, 2, 0}});
  CBaseIterator it(table);
  CTestRecord rec(table);
  ASSERT_EQ(it.SortByRecordStatus(), 0);
  // The statuses run 8, 4, 2, 1, 0 along these ids.
  EXPECT_EQ(WalkIds(it, rec), (Ids{2, 4, 5, 1, 3}));

  CTestTable same;
  Fill(same, {{1, 2, 0}, {2, 2, 0}});
  CTestIterator sameIt(same);
  CTestRecord sameRec(same);
  // Unlike the category sort, a status sort with equal keys returns 0, so the result alone does
  // not tell whether an order was set up; Sorted() does.
  ASSERT_EQ(sameIt.SortByRecordStatus(), 0);
  EXPECT_FALSE(sameIt.Sorted());
}

TEST(IteratorSort, RowsAppendedAfterASortAreLeftOutUntilTheNextSort) {
  CTestTable table;
  Fill(table, {{2, 0, 0}, {1, 0, 0}});
  CBaseIterator it(table);
  CTestRecord rec(table);
  ASSERT_EQ(it.SortByRecordId(), 0);
  // The key object was built for two rows, so the new row with id 0 has no entry and the walk
  // misses it. Sorting again builds the entries from all three rows.
  Fill(table, {{0, 0, 0}});
  EXPECT_EQ(WalkIds(it, rec), (Ids{1, 2}));
  ASSERT_EQ(it.SortByRecordId(), 0);
  EXPECT_EQ(WalkIds(it, rec), (Ids{0, 1, 2}));
}

TEST(IteratorSort, ATableWithoutSchemaHasNothingToSortOrFind) {
  // The base table is used directly, and no schema is attached to it, so no key column can be
  // determined. The sorts fail with -1 and leave nothing for a find to search.
  CBaseTable table(kMemoTableSignature);
  CBaseIterator it(table);
  CBaseRecord rec(table, 0);
  EXPECT_EQ(it.SortByRecordId(), -1);
  EXPECT_EQ(it.SortByCatId(), -1);
  EXPECT_EQ(it.SortByRecordStatus(), -1);
  EXPECT_EQ(it.SortByPlacementField(), -1);
  EXPECT_EQ(it.FindByRecordId(0, rec), eRecordNotFound);
  EXPECT_EQ(it.FindFirst(rec, 0), eNoRecord);
}

TEST(IteratorCopy, ACopyKeepsTheOrderWithKeysOfItsOwn) {
  CTestTable table;
  Fill(table, {{3, 0, 2}, {1, 0, 1}, {2, 0, 2}});
  CTestRecord rec(table);
  // The three rounds use one, two and three keys. Each has its own kind of entry, and copying the
  // iterator must reproduce that kind together with its order.
  for (int kind = 0; kind < 3; ++kind) {
    CTestIterator it(table);
    switch (kind) {
      case 0: ASSERT_EQ(it.SortByRecordId(), 0); break;
      case 1: ASSERT_EQ(it.SortByCategoryThenText(), 0); break;
      default: ASSERT_EQ(it.SortByThree(kCategory, kText, kRecordId), 0); break;
    }
    // The order is taken from the original instead of being written out, because rows 3 and 2 tie
    // on category and text in the two-key round.
    const Ids order = WalkIds(it, rec);
    CTestIterator copy(it);
    CTestIterator assigned(table);
    assigned = it;
    it.UnSort();  // the copies own their keys
    EXPECT_EQ(WalkIds(copy, rec), order) << kind;
    EXPECT_EQ(WalkIds(assigned, rec), order) << kind;
    EXPECT_EQ(WalkIds(it, rec), (Ids{3, 1, 2})) << kind;
  }
}

}  // namespace
