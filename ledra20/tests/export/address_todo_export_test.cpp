// The address book and to-do list as an outside program sees them through
// the shared library.
#include <gtest/gtest.h>

#include <vector>

#include "tables/address_iterator.h"
#include "tables/address_record.h"
#include "tables/todo_iterator.h"

namespace {

// Fills address and to-do tables through the shared library and reads them back in sorted order.
// Each record object moves to the row that was just appended, so the setters after an append write
// to that row. An iterator is sorted once the rows are in place, and its find calls then move the
// record to the row they find.
TEST(SharedLibraryAddress, DefaultsComeFromTheLibrarysStrings) {
  CAddressTable table;
  EXPECT_EQ(table.GetPhoneLabelCount(), 8);
  EXPECT_EQ(table.GetPhoneLabel(0), "Trabajo:");
  EXPECT_EQ(table.GetCustomLabel(4), "Personalizado 4");
  EXPECT_EQ(table.GetDefaultPhoneLabelID(5), 4);
}

TEST(SharedLibraryAddress, ContactsAreWrittenAndSortedByName) {
  CAddressTable table;
  CAddressRecord rec(table, 1);
  const char* names[] = {"Ruiz", "Abad"};
  for (const char* name : names) {
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    ASSERT_EQ(rec.SetName(name), 0);
    ASSERT_EQ(rec.SetPhone(2, "555"), 0);
    rec.AdjustDisplayPhone();
  }
  long shown = 0;
  ASSERT_EQ(rec.GetDisplayPhone(shown), 0);
  // Slot 2 is the one phone that was filled in, so AdjustDisplayPhone picks it.
  EXPECT_EQ(shown, 2);
  CAddressIterator it(table);
  ASSERT_EQ(it.SubSortByLastName(), 0);
  ASSERT_EQ(it.FindFirst(rec, 0), 0);
  CString name;
  rec.GetName(name);
  EXPECT_EQ(name, "Abad");
}

TEST(SharedLibraryToDo, ItemsAreFoundByPriority) {
  CToDoTable table;
  CToDoRecord rec(table, 0);
  for (int priority : {3, 1, 2}) {
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    ASSERT_EQ(rec.SetPriority(priority), 0);
  }
  CToDoIterator it(table);
  ASSERT_EQ(it.SortByPriority(), 0);
  ASSERT_EQ(it.FindByPriority(1, rec, 0), 0);
  int placement = 0;
  rec.GetPlacementPos(placement);
  // Priority 1 was appended second. The placement is therefore the row's position in the table
  // counted from 1, not its position in the sorted order.
  EXPECT_EQ(placement, 2);
}

}  // namespace
