// An outside program using the date book of the shared library: a table
// created by name, a repeating appointment and a walk over a range.
#include <gtest/gtest.h>

#include <memory>

#include "classlib/ctime.h"
#include "tables/datebook_iterator.h"
#include "test_support/time_zone.h"

namespace {

TEST(SharedLibraryDateBook, AnOutsideProgramWalksRepeatingAppointments) {
  TimeZoneGuard zone("Europe/Madrid");
  std::unique_ptr<CObject> object(CRuntimeClass::FromName("CDateBkTable")->CreateObject());
  auto* table = dynamic_cast<CDateBkTable*>(object.get());
  ASSERT_NE(table, nullptr);
  CDateBkRecord rec(*table, 1);
  ASSERT_EQ(table->AppendBlankRecord(rec), 0);
  ASSERT_EQ(rec.SetStartTime(static_cast<long>(CTime(1997, 6, 2, 10, 0, 0).GetTime())), 0);
  ASSERT_EQ(rec.SetRepWeekly(CWeekly(1 << eMonday, 1, maxDate())), 0);

  CRepeateEventIterator it(*table);
  ASSERT_EQ(it.SortByStartDate(), 0);
  long occurrence = 0;
  ASSERT_EQ(it.FindFirstRepEvent(rec, static_cast<long>(CTime(1997, 6, 3, 0, 0, 0).GetTime()),
                                 static_cast<long>(CTime(1997, 6, 30, 0, 0, 0).GetTime()), occurrence, 1),
            0);
  EXPECT_EQ(occurrence, static_cast<long>(CTime(1997, 6, 9, 0, 0, 0).GetTime()));
}

}  // namespace
