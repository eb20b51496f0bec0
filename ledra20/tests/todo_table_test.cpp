// The to-do table: its file, its records, its sorts and finds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "classlib/ctime.h"
#include "dates_support.h"
#include "tables/todo_iterator.h"
#include "test_support/temp_dir.h"
#include "test_support/time_zone.h"
#include "test_table.h"

namespace {

using ledra_test::At;
using ledra_test::Status;

constexpr int kNone = 0, kAdded = 1, kModified = 2, kDeleted = 4;

int Placement(CBaseRecord& rec) {
  int placement = -1;
  rec.GetPlacementPos(placement);
  return placement;
}

long DueDate(const CToDoRecord& rec) {
  long when = -1;
  rec.GetDueDate(when);
  return when;
}

std::string Description(const CToDoRecord& rec) {
  CString text;
  return rec.GetDescription(text) == 0 ? text.str() : "<none>";
}

// Builds everything before the slot count, which the caller appends as rows times ten: 0 for an
// empty table, 20 for two items. The signature contains a zero byte, so its length of 4 is given
// explicitly and a replacement must have four bytes too.
Bytes ToDoFileStart(const std::string& path, const char* signature = "\x00\x01\x44\x54") {
  Bytes b;
  b.Raw(std::string(signature, 4)).Text(path).Text("").U32(128).U32(0);
  b.U32(0x2C).U32(10).U32(0).U32(1).U32(2);  // code, columns, record id, status and placement columns
  b.U16(10).U16(1).U16(1).U16(1).U16(5).U16(3).U16(6).U16(1).U16(6).U16(1).U16(5);
  return b;
}

// Members stand in column order, so a braced list reads like a row of the file; flag is the
// private column.
struct Item {
  int id, status, placement;
  std::string description;
  long due;
  int completed, priority, flag, category;
  std::string note;
};

Bytes& ToDoRow(Bytes& b, const Item& i) {
  b.U32(1).U32(i.id).U32(1).U32(i.status).U32(1).U32(i.placement).U32(5).U32(0).Text(i.description);
  b.U32(3).U32(static_cast<std::uint32_t>(i.due)).U32(6).U32(i.completed).U32(1).U32(i.priority);
  return b.U32(6).U32(i.flag).U32(1).U32(i.category).U32(5).U32(0).Text(i.note);
}

// Appends an item; rec stays on it.
void AddItem(CToDoTable& table, CToDoRecord& rec, const Item& i) {
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);
  rec.SetRecordId(i.id);
  // Zero means "keep the placement the table gave the new row".
  if (i.placement) rec.SetPlacementPos(i.placement);
  rec.SetDescription(i.description.c_str());
  rec.SetDueDate(i.due);
  rec.SetCompleted(i.completed);
  rec.SetPriority(i.priority);
  rec.SetPrivate(i.flag);
  rec.SetCategoryId(i.category);
  rec.SetNote(i.note.c_str());
  // Status comes after the other columns because on a tracking record the setters above would mark
  // the row modified again. The archive bit has its own setter: 0x82 passes 0x80 to it.
  rec.SetStatus(i.status);
  rec.SetArchiveBit(i.status & 0x80);
}

// The file.

TEST(ToDoFile, ItemsAreWrittenAsAssembledAndReadBackByteForByte) {
  TestDir dir;
  const std::string path = dir.Path("todo.dat");
  CToDoTable table;
  EXPECT_EQ(table.GetFieldCount(), 10);
  ASSERT_EQ(table.SaveTo(path.c_str()), 0);
  ASSERT_EQ(dir.Read("todo.dat"), ToDoFileStart(path).U32(0).str());

  CToDoRecord rec(table, 0);
  const Item item{7, kNone, 0, "Comprar pan", 870000000, 1, 2, 1, 3, "integral"};
  AddItem(table, rec, item);
  ASSERT_EQ(table.SaveTo(path.c_str()), 0);
  Bytes expected = ToDoFileStart(path).U32(10);
  Item written = item;
  // The item asked for placement 0, so the file holds the one assigned on appending, 1 for the
  // first row.
  written.placement = 1;
  ASSERT_EQ(dir.Read("todo.dat"), ToDoRow(expected, written).str());

  const std::string other = dir.Path("other.dat");
  // The header already names other.dat although the bytes go into in.dat. Saving writes the target
  // path into the header, so only this way can the saved file equal the input.
  Bytes file = ToDoFileStart(other).U32(20);
  // Values at the edges must survive unchanged: a completed flag of 7, a negative priority, a date
  // of -1, a blank text and a line break inside the note. The deleted second item is also kept,
  // since neither loading nor saving purges.
  ToDoRow(file, {1, 0x82, 5, "  ", -1, 7, -3, 0, 129, "una\r\nl\xEDnea"});
  ToDoRow(file, {2, kDeleted, 0, "x", 0, 0, 0, 1, 0, ""});
  dir.Write("in.dat", file.str());
  CToDoTable loaded;
  ASSERT_EQ(loaded.OpenFrom(dir.Path("in.dat").c_str()), 0);
  ASSERT_EQ(loaded.GetRecordCount(), 2);
  CToDoRecord first(loaded, 0);
  ASSERT_EQ(loaded.AlignFieldPointers(0, first), 0);
  int priority = 0;
  first.GetPriority(priority);
  EXPECT_EQ(priority, -3);
  EXPECT_EQ(DueDate(first), -1);
  EXPECT_EQ(first.IsCompleted(), 7);
  EXPECT_EQ(first.IsArchived(), 1);
  ASSERT_EQ(loaded.SaveTo(other.c_str()), 0);
  EXPECT_EQ(dir.Read("other.dat"), file.str());
}

TEST(ToDoFile, AnAddressBookSignatureWithoutLineFeedsIsAToDoList) {
  TestDir dir;
  // The stored path "x" is not where the file lies, and opening succeeds all the same.
  dir.Write("in.dat", ToDoFileStart("x", "\x00\x01\x42\x41").U32(0).str());
  CToDoTable table;
  EXPECT_EQ(table.OpenFrom(dir.Path("in.dat").c_str()), 0);
}

TEST(ToDoTable, NewItemsArePlacedAtTheEnd) {
  CToDoTable table;
  CToDoRecord rec(table, 0);
  for (int n = 1; n <= 3; ++n) {
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    // Placements count up from 1 here, while a row of the plain test table starts at 0x7FFFFFFF.
    EXPECT_EQ(Placement(rec), n);
    EXPECT_EQ(Status(rec), kAdded);
  }
}

// Records.

TEST(ToDoRecord, SettersMarkARealChangeAsModified) {
  struct Case {
    const char* name;
    long (*set)(CToDoRecord&);
    int status;
  } cases[] = {
      {"same description", [](CToDoRecord& r) { return r.SetDescription("Pan"); }, kNone},
      {"other description", [](CToDoRecord& r) { return r.SetDescription("Leche"); }, kModified},
      {"same due date", [](CToDoRecord& r) { return r.SetDueDate(1000); }, kNone},
      {"other due date", [](CToDoRecord& r) { return r.SetDueDate(2000); }, kModified},
      {"same priority", [](CToDoRecord& r) { return r.SetPriority(2); }, kNone},
      {"other priority", [](CToDoRecord& r) { return r.SetPriority(-9); }, kModified},
      {"same completed", [](CToDoRecord& r) { return r.SetCompleted(1); }, kNone},
      {"other private", [](CToDoRecord& r) { return r.SetPrivate(1); }, kModified},
      {"other note", [](CToDoRecord& r) { return r.SetNote("n"); }, kModified},
  };
  for (const Case& c : cases) {
    CToDoTable table;
    // Mode 1 turns tracking on. Each case gets a fresh table, so a change made by one setter
    // cannot colour the next result.
    CToDoRecord rec(table, 1);
    AddItem(table, rec, {1, kNone, 0, "Pan", 1000, 1, 2, 0, 0, ""});
    EXPECT_EQ(c.set(rec), 0) << c.name;
    EXPECT_EQ(Status(rec), c.status) << c.name;
  }
}

// The second argument of SetCompleted moves the due date to today, but only together with a
// nonzero flag; the other three combinations leave the date alone.
TEST(ToDoRecord, CompletingDueTodaySetsTodayAtMidnight) {
  TimeZoneGuard zone("Europe/Madrid");
  struct Case {
    int flag, dueToday;
    bool movesDate;
  } cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}, {0, 0, false}};
  for (const Case& c : cases) {
    CToDoTable table;
    CToDoRecord rec(table, 0);
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    // Three in the afternoon cannot be mistaken for a midnight, so an untouched date is told apart
    // from a moved one.
    rec.SetDueDate(At(1997, 6, 10, 15));
    long midnight = 0;
    // Today's midnight before and after the call agree unless the day
    // turned meanwhile; then the call is simply repeated.
    for (;;) {
      const CTime before = CTime::GetCurrentTime();
      EXPECT_EQ(rec.SetCompleted(c.flag, c.dueToday), 0);
      const CTime after = CTime::GetCurrentTime();
      midnight = At(before.GetYear(), before.GetMonth(), before.GetDay());
      if (midnight == At(after.GetYear(), after.GetMonth(), after.GetDay())) break;
    }
    const std::string name = std::to_string(c.flag) + "," + std::to_string(c.dueToday);
    EXPECT_EQ(rec.IsCompleted(), c.flag) << name;
    EXPECT_EQ(DueDate(rec), c.movesDate ? midnight : At(1997, 6, 10, 15)) << name;
    if (c.movesDate) {
      EXPECT_EQ(CTime(DueDate(rec)).GetHour(), 0) << name;
    }
  }
}

TEST(ToDoRecord, EqualityIgnoresIdentityButNotCategoryAndAssignCopiesAll) {
  CToDoTable table;
  CToDoRecord a(table, 0), b(table, 0);
  AddItem(table, a, {1, kNone, 0, "Pan", 1000, 1, 2, 1, 3, "nota"});
  // b differs from a in id, status and placement only, the columns that equality ignores.
  AddItem(table, b, {2, kModified, 9, "Pan", 1000, 1, 2, 1, 3, "nota"});
  EXPECT_EQ(a == b, 1);
  b.SetCategoryId(4);
  EXPECT_EQ(a == b, 0);
  // The category is put back first, so the next inequality can come from the due date alone, one
  // second apart.
  b.SetCategoryId(3);
  b.SetDueDate(1001);
  EXPECT_EQ(a == b, 0);

  // Assign also overwrites columns that equality skips: b's id goes from 2 to 1 and its placement
  // from 9 to 1.
  EXPECT_EQ(b.Assign(a), 0);
  EXPECT_EQ(a == b, 1);
  int id = 0;
  b.GetRecordId(id);
  EXPECT_EQ(id, 1);
  EXPECT_EQ(Placement(b), 1);
}

// Duplicating.

TEST(ToDoDuplicate, ACopyWithIdentityTakesEveryColumnButPlacement) {
  CToDoTable table;
  CToDoRecord src(table, 0), dest(table, 0);
  AddItem(table, src, {7, 0x82, 0, "Pan", 1000, 1, 2, 1, 3, "nota"});
  EXPECT_EQ(table.AppendDuplicateRecord(src, dest, 1), 0);
  ASSERT_EQ(table.GetRecordCount(), 2);
  EXPECT_EQ(dest == src, 1);
  int id = 0;
  dest.GetRecordId(id);
  EXPECT_EQ(id, 7);
  EXPECT_EQ(Status(dest), 0x82);
  // The copy is not numbered as the second row; it takes the highest placement and so sorts last.
  EXPECT_EQ(Placement(dest), 0x7FFFFFFF);

  CToDoRecord blank(table, 0);
  // With a third argument of 0 the call returns -1 after it has appended a row, so the count rises
  // to 3 and the record views a blank added item. A failure here does not mean an unchanged table.
  EXPECT_EQ(table.AppendDuplicateRecord(src, blank, 0), -1);
  EXPECT_EQ(table.GetRecordCount(), 3);
  EXPECT_EQ(Status(blank), kAdded);
  EXPECT_EQ(Description(blank), "");

  CToDoRecord detached(table, 0);
  // A source attached to no row is refused before anything is appended, so the count stays at 3.
  EXPECT_EQ(table.AppendDuplicateRecord(detached, blank, 1), -1);
  EXPECT_EQ(table.GetRecordCount(), 3);
}

TEST(ToDoDuplicate, TrackedCopiesMarkTheTargetModifiedUnlessAdded) {
  struct Case {
    int status;
    int expected;
  } cases[] = {{kNone, kModified}, {kAdded, kAdded}, {kDeleted, kModified}};
  for (const Case& c : cases) {
    CToDoTable table;
    // The target tracks changes, so the source's status is not simply carried over: a deleted
    // source gives a modified copy, while an added one stays added.
    CToDoRecord src(table, 0), dest(table, 1);
    AddItem(table, src, {7, c.status, 0, "Pan", 0, 0, 0, 0, 0, ""});
    EXPECT_EQ(table.AppendDuplicateRecord(src, dest, 1), 0) << c.status;
    EXPECT_EQ(Status(dest), c.expected) << c.status;
  }
}

// Sorting and finding.

class ToDoSort : public ::testing::Test {
 protected:
  void Add(const Item& i) {
    CToDoRecord rec(m_table, 0);
    AddItem(m_table, rec, i);
  }
  // Collects ids in the iterator's current order, deleted rows included, until a find returns
  // nonzero. Sort first, since the order walked is the one the last sort left.
  std::vector<int> Walk(CToDoIterator& it) {
    std::vector<int> ids;
    CToDoRecord rec(m_table, 0);
    for (long r = it.FindFirst(rec, 0); r == 0; r = it.FindNext(rec, 0)) ids.push_back(Id(rec));
    return ids;
  }
  static int Id(CToDoRecord& rec) {
    int id = -1;
    rec.GetRecordId(id);
    return id;
  }
  CToDoTable m_table;
};

TEST_F(ToDoSort, EmptyTablesCannotBeSorted) {
  CToDoIterator it(m_table);
  for (long (CToDoIterator::*sort)() :
       {&CToDoIterator::SortByPriority, &CToDoIterator::SortByDueDate, &CToDoIterator::SubSortByPriority,
        &CToDoIterator::SubSortByDueDate, &CToDoIterator::SubSortByCatDate, &CToDoIterator::SubSortByCatPriority})
    EXPECT_EQ((it.*sort)(), -1);
}

TEST_F(ToDoSort, EachOrderWalksItsKeys) {
  // Priorities 2, 1, 1 and due dates d3, d2, d1 in A, B, C; D shares C's
  // keys and comes later in placement.
  Add({1, kNone, 0, "A", 3000, 0, 2, 0, 5, ""});
  Add({2, kNone, 0, "B", 2000, 0, 1, 0, 1, ""});
  Add({3, kNone, 0, "C", 1000, 0, 1, 0, 5, ""});
  Add({4, kNone, 0, "D", 1000, 0, 1, 0, 1, ""});
  // Ties fall through to later keys. By category and date, category 1 gives D (1000) then B
  // (2000), and category 5 gives C then A. By category and priority, B and D tie at 1 and
  // placement decides, not the date, so B comes first.
  struct Case {
    const char* name;
    long (CToDoIterator::*sort)();
    std::vector<int> ids;
  } cases[] = {
      {"sub-sort by priority", &CToDoIterator::SubSortByPriority, {3, 4, 2, 1}},
      {"sub-sort by due date", &CToDoIterator::SubSortByDueDate, {3, 4, 2, 1}},
      {"sub-sort by category and date", &CToDoIterator::SubSortByCatDate, {4, 2, 3, 1}},
      {"sub-sort by category and priority", &CToDoIterator::SubSortByCatPriority, {2, 4, 3, 1}},
  };
  for (const Case& c : cases) {
    CToDoIterator it(m_table);
    EXPECT_EQ((it.*c.sort)(), 0) << c.name;
    EXPECT_EQ(Walk(it), c.ids) << c.name;
  }
  CToDoIterator it(m_table);
  ASSERT_EQ(it.SubSortByCatDate(), 0);
  // A one-key sort after a three-key one sorts by its key alone.
  EXPECT_EQ(it.SortByDueDate(), 0);
  const std::vector<int> walked = Walk(it);
  ASSERT_EQ(walked.size(), 4u);
  // Items 3 and 4 share a date and a one-key sort promises no order between them. Among ids 1 to 4
  // only that pair adds up to 7.
  EXPECT_EQ(walked[0] + walked[1], 7);
  EXPECT_EQ(std::vector<int>(walked.begin() + 2, walked.end()), (std::vector<int>{2, 1}));
}

TEST_F(ToDoSort, OneKeySortsOfEqualKeysLeaveTableOrder) {
  Add({1, kNone, 0, "A", 3000, 0, 1, 0, 0, ""});
  Add({2, kNone, 0, "B", 1000, 0, 1, 0, 0, ""});
  CToDoIterator it(m_table);
  CToDoRecord rec(m_table, 0);
  // Equal keys are reported instead of sorted, and the iterator then does not count as ordered by
  // priority, so the find below is refused.
  EXPECT_EQ(it.SortByPriority(), eKeysAllEqual);
  EXPECT_EQ(it.FindByPriority(1, rec, 0), eRecordNotFound);
  // The sub-sort has the due date as a further key, so the same rows can be ordered: 1000 before
  // 3000.
  EXPECT_EQ(it.SubSortByPriority(), 0);
  EXPECT_EQ(Walk(it), (std::vector<int>{2, 1}));
  EXPECT_EQ(it.SortByDueDate(), 0);
  EXPECT_EQ(Walk(it), (std::vector<int>{2, 1}));
}

TEST_F(ToDoSort, FindsNeedTheirKeyFirstAndFindTheFirstOfEqualKeys) {
  Add({1, kNone, 0, "A", 3000, 0, 2, 0, 5, ""});
  Add({2, kNone, 0, "B", 2000, 0, 1, 0, 1, ""});
  Add({3, kNone, 0, "C", 1000, 0, 1, 0, 5, ""});
  CToDoIterator it(m_table);
  CToDoRecord rec(m_table, 0);
  EXPECT_EQ(it.FindByDueDate(1000, rec, 0), eRecordNotFound);
  ASSERT_EQ(it.SubSortByPriority(), 0);
  EXPECT_EQ(it.FindByDueDate(1000, rec, 0), eRecordNotFound);  // due date is not the first key
  // The sort fits but no item has priority 3, which gives a different result from asking for a key
  // that is not sorted first.
  EXPECT_EQ(it.FindByPriority(3, rec, 0), eKeyNotFound);
  // B and C both have priority 1; the due date puts C (1000) ahead of B (2000), so the find lands
  // on C.
  ASSERT_EQ(it.FindByPriority(1, rec, 0), 0);
  EXPECT_EQ(Id(rec), 3);
  ASSERT_EQ(it.FindNext(rec, 0), 0);  // goes on in key order
  EXPECT_EQ(Id(rec), 2);

  ASSERT_EQ(it.SubSortByDueDate(), 0);
  ASSERT_EQ(it.FindByDueDate(2000, rec, 0), 0);
  EXPECT_EQ(Id(rec), 2);
  ASSERT_EQ(it.SubSortByCatDate(), 0);
  ASSERT_EQ(it.FindByCategoryId(5, rec, 0), 0);
  EXPECT_EQ(Id(rec), 3);
}

// Skipping moves forward in key order and is not confined to the category asked for. In the third
// case the search for category 5 ends on an item of category 7, so a caller must check the
// category of what it gets. When the deleted item is the last in order, the result is -1.
TEST_F(ToDoSort, FindByCategorySkipsDeletedItemsInKeyOrder) {
  struct Case {
    const char* name;
    std::vector<Item> items;
    int skipDeleted;
    long result;
    int id;  // of the row found
  } cases[] = {
      {"deleted first item found without skipping",
       {{1, kDeleted, 0, "", 1000, 0, 0, 0, 5, ""}, {2, kNone, 0, "", 2000, 0, 0, 0, 5, ""}},
       0, 0, 1},
      {"next item of the category",
       {{1, kDeleted, 0, "", 1000, 0, 0, 0, 5, ""}, {2, kNone, 0, "", 2000, 0, 0, 0, 5, ""}},
       1, 0, 2},
      {"next item of another category",
       {{1, kDeleted, 0, "", 1000, 0, 0, 0, 5, ""}, {2, kNone, 0, "", 0, 0, 0, 0, 7, ""}},
       1, 0, 2},
      {"no item follows",
       {{1, kNone, 0, "", 1000, 0, 0, 0, 1, ""}, {2, kDeleted, 0, "", 0, 0, 0, 0, 5, ""}},
       1, -1, -1},
  };
  for (const Case& c : cases) {
    CToDoTable table;
    CToDoRecord rec(table, 0);
    for (const Item& i : c.items) AddItem(table, rec, i);
    CToDoIterator it(table);
    ASSERT_EQ(it.SubSortByCatDate(), 0) << c.name;
    CToDoRecord found(table, 0);
    EXPECT_EQ(it.FindByCategoryId(5, found, c.skipDeleted), c.result) << c.name;
    // The id is compared only after a successful find; the -1 in the last case is never checked.
    if (c.result == 0) {
      EXPECT_EQ(Id(found), c.id) << c.name;
    }
  }
}

}  // namespace
