// What the five tables share: each table and its schema are made by class
// name (as an outside program and the archive make them), and each table's
// record refuses every operation until it views a row.
#include <gtest/gtest.h>

#include <memory>

#include "tables/address_record.h"
#include "tables/address_table.h"
#include "tables/datebook_record.h"
#include "tables/datebook_table.h"
#include "tables/map_record.h"
#include "tables/map_table.h"
#include "tables/memo_record.h"
#include "tables/memo_table.h"
#include "tables/todo_record.h"
#include "tables/todo_table.h"
#include "test_support/time_zone.h"

namespace {

// The first test looks up each table and schema class by name, creates an object from it and
// checks its columns; the second calls a sample of record operations while no row is in view. Both
// are driven by arrays of cases, so a new class or operation is covered by adding an entry. The
// tables need no file or rows here, because a newly created table already has its schema. For the
// second test, DetachedRecords keeps a record of each table together with the variables the reads
// would fill, which shows whether a refused call wrote anything.
TEST(TableClasses, EachTableAndItsSchemaAreMadeByNameWithTheirColumns) {
  struct Case {
    const char* table;
    const char* schema;
    // The count is expected from a table without rows, so it describes the schema and not stored
    // fields.
    long columns;
    // Positions count from 0: the memo table's category, 5, is the last of its six columns.
    int categoryColumn;
  } cases[] = {
      {"CMemoTable", "CMemoSchema", 6, 5},     {"CAddressTable", "CAddressSchema", 30, 24},
      {"CToDoTable", "CToDoSchema", 10, 8},    {"CDateBkTable", "CDateBkSchema", 15, 10},
      {"CMapTable", "CMapSchema", 7, 2},
  };
  for (const Case& c : cases) {
    for (const char* name : {c.table, c.schema}) {
      const CRuntimeClass* type = CRuntimeClass::FromName(name);
      ASSERT_NE(type, nullptr) << name;
      // This is the version number that the class carries for archives, unrelated to the column
      // schema checked further down.
      EXPECT_EQ(type->m_wSchema, 1u) << name;
      // CreateObject hands over a new object that the caller must delete, so the unique_ptr takes
      // it at once.
      const std::unique_ptr<CObject> object(type->CreateObject());
      ASSERT_NE(object, nullptr) << name;
      // Comparing the descriptors' addresses proves that the object has exactly the named class;
      // an object of a base class would fail here.
      EXPECT_EQ(object->GetRuntimeClass(), type) << name;
    }
    // A second object is made because the one in the loop above is already gone. It arrives as a
    // plain CObject, so the cast also proves that the class is a table.
    const std::unique_ptr<CObject> object(CRuntimeClass::FromName(c.table)->CreateObject());
    const auto* table = dynamic_cast<CBaseTable*>(object.get());
    ASSERT_NE(table, nullptr) << c.table;
    EXPECT_EQ(table->GetFieldCount(), c.columns) << c.table;
    const CBaseSchema* schema = nullptr;
    ASSERT_EQ(table->GetMySchema(schema), 0) << c.table;
    // The table must hold its own schema class. A plain base schema with the same number of
    // columns would pass the count check but not this one.
    EXPECT_EQ(schema->GetRuntimeClass(), CRuntimeClass::FromName(c.schema)) << c.table;
    EXPECT_EQ(schema->GetCategoryIdPos(), c.categoryColumn) << c.table;
  }
}

// One record of each table, none of them on a row, and the outputs that a
// refused read must leave as they were.
struct DetachedRecords {
  // Each table stands before its record because members are initialised in declaration order and
  // the record's constructor takes the table. Destruction runs in reverse, so a record goes before
  // the table it refers to.
  CMemoTable memoTable;
  CMemoRecord memo{memoTable, 1};
  CAddressTable addressTable;
  CAddressRecord address{addressTable, 1};
  CToDoTable todoTable;
  CToDoRecord todo{todoTable, 1};
  CDateBkTable dateTable;
  CDateBkRecord date{dateTable, 1};
  CMapTable mapTable;
  CMapRecord map{mapTable, 1};

  // These start values differ from what an emptied or zeroed output would hold, so a read that
  // clears its output before failing is caught too.
  CString text{"sin tocar"};
  long number = 42;
  int integer = 42;
  eAlarmUnit unit = eAlarmDays;

  bool OutputsUntouched() const {
    return text == "sin tocar" && number == 42 && integer == 42 && unit == eAlarmDays;
  }
};

TEST(TableClasses, ARecordRefusesEveryOperationUntilItViewsARow) {
  const TimeZoneGuard zone("Europe/Madrid");
  using D = DetachedRecords;
  struct Case {
    const char* name;
    // The lambdas capture nothing, so they convert to this plain function pointer. Those that call
    // int-returning operations widen the result with long{}, which lets a single signature serve
    // every case.
    long (*call)(D&);
    // The expected value depends on the kind of operation: field reads and writes give
    // eFieldAccessFailed, yes-or-no questions give 0, and Assign and GetRawDataSize give -1.
    // Equality gives 0 even when a record is compared with itself, since without a row there is
    // nothing to be equal.
    long expected;
  } cases[] = {
      {"memo GetMemo", [](D& d) { return d.memo.GetMemo(d.text); }, eFieldAccessFailed},
      {"memo SetMemo", [](D& d) { return d.memo.SetMemo("x"); }, eFieldAccessFailed},
      {"memo SetPrivate", [](D& d) { return d.memo.SetPrivate(1); }, eFieldAccessFailed},
      {"memo IsPrivate", [](D& d) { return long{d.memo.IsPrivate()}; }, 0},
      {"memo GetRawDataSize", [](D& d) { return d.memo.GetRawDataSize(); }, -1},

      {"address GetName", [](D& d) { return d.address.GetName(d.text); }, eFieldAccessFailed},
      {"address GetPhone", [](D& d) { return d.address.GetPhone(1, d.text); }, eFieldAccessFailed},
      {"address GetDisplayPhone", [](D& d) { return d.address.GetDisplayPhone(d.number); }, eFieldAccessFailed},
      {"address GetPhoneLabelID", [](D& d) { return d.address.GetPhoneLabelID(1, d.number); }, eFieldAccessFailed},
      {"address SetCity", [](D& d) { return d.address.SetCity("x"); }, eFieldAccessFailed},
      {"address SetPrivate", [](D& d) { return d.address.SetPrivate(1); }, eFieldAccessFailed},
      {"address SetDisplayPhone", [](D& d) { return d.address.SetDisplayPhone(1); }, eFieldAccessFailed},
      {"address IsPrivate", [](D& d) { return long{d.address.IsPrivate()}; }, 0},
      {"address IsNote", [](D& d) { return long{d.address.IsNote()}; }, 0},
      {"address Assign", [](D& d) { return long{d.address.Assign(d.address)}; }, -1},
      {"address equality", [](D& d) { return long{d.address == d.address}; }, 0},

      {"to-do GetDescription", [](D& d) { return d.todo.GetDescription(d.text); }, eFieldAccessFailed},
      {"to-do GetNote", [](D& d) { return d.todo.GetNote(d.text); }, eFieldAccessFailed},
      {"to-do GetDueDate", [](D& d) { return d.todo.GetDueDate(d.number); }, eFieldAccessFailed},
      {"to-do GetPriority", [](D& d) { return d.todo.GetPriority(d.integer); }, eFieldAccessFailed},
      {"to-do SetDueDate", [](D& d) { return d.todo.SetDueDate(1); }, eFieldAccessFailed},
      {"to-do SetCompleted", [](D& d) { return d.todo.SetCompleted(1, 1); }, eFieldAccessFailed},
      {"to-do SetPriority", [](D& d) { return d.todo.SetPriority(1); }, eFieldAccessFailed},
      {"to-do IsCompleted", [](D& d) { return long{d.todo.IsCompleted()}; }, 0},
      {"to-do IsPrivate", [](D& d) { return long{d.todo.IsPrivate()}; }, 0},
      {"to-do IsNote", [](D& d) { return long{d.todo.IsNote()}; }, 0},
      {"to-do Assign", [](D& d) { return long{d.todo.Assign(d.todo)}; }, -1},
      {"to-do equality", [](D& d) { return long{d.todo == d.todo}; }, 0},

      {"date book GetStartTime", [](D& d) { return d.date.GetStartTime(d.number); }, eFieldAccessFailed},
      {"date book GetEndTime", [](D& d) { return d.date.GetEndTime(d.number); }, eFieldAccessFailed},
      {"date book GetAlarmAdvUnit", [](D& d) { return d.date.GetAlarmAdvUnit(d.unit); }, eFieldAccessFailed},
      {"date book SetNote", [](D& d) { return d.date.SetNote(CString()); }, eFieldAccessFailed},
      {"date book SetRepDaily", [](D& d) { return d.date.SetRepDaily(CDayName()); }, eFieldAccessFailed},
      {"date book StopRepeatingEvt", [](D& d) { return d.date.StopRepeatingEvt(); }, eFieldAccessFailed},
      {"date book AddException", [](D& d) { return d.date.AddException(0); }, eFieldAccessFailed},
      {"date book CalcNextAlarmTrigger", [](D& d) { return d.date.CalcNextAlarmTrigger(0, d.number); },
       eFieldAccessFailed},
      {"date book IsPrivate", [](D& d) { return long{d.date.IsPrivate()}; }, 0},
      {"date book IsRepeatingEvt", [](D& d) { return long{d.date.IsRepeatingEvt()}; }, 0},
      {"date book Assign", [](D& d) { return long{d.date.Assign(d.date)}; }, -1},
      {"date book equality", [](D& d) { return long{d.date == d.date}; }, 0},

      {"map GetVendorIDstr", [](D& d) { return d.map.GetVendorIDstr(d.text); }, eFieldAccessFailed},
      {"map GetVendorCategory", [](D& d) { return d.map.GetVendorCategory(d.text); }, eFieldAccessFailed},
      {"map GetVendorIDint", [](D& d) { return d.map.GetVendorIDint(d.integer); }, eFieldAccessFailed},
      {"map SetVendorIDstr", [](D& d) { return d.map.SetVendorIDstr("A"); }, eFieldAccessFailed},
      {"map SetVendorIDint", [](D& d) { return d.map.SetVendorIDint(1); }, eFieldAccessFailed},
      {"map SetVendorCategory", [](D& d) { return d.map.SetVendorCategory("A"); }, eFieldAccessFailed},
  };
  for (const Case& c : cases) {
    // A new set for each case keeps a call that wrongly changes an output or a record from
    // spoiling the cases after it.
    DetachedRecords records;
    EXPECT_EQ(c.call(records), c.expected) << c.name;
    EXPECT_TRUE(records.OutputsUntouched()) << c.name << " changed what it was to read into";
  }
}

}  // namespace
