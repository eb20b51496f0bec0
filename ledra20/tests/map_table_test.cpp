// The map table: its file, its vendor columns and finding rows by the
// vendor's identifier.
#include <gtest/gtest.h>

#include <string>

#include "tables/map_iterator.h"
#include "test_support/temp_dir.h"
#include "test_table.h"

namespace {


// The file of a map table up to its slot count, assembled by hand.
Bytes MapFileStart(const std::string& path, std::string_view tableString = "") {
  Bytes b;
  // The explicit length 4 keeps the leading zero byte; without it the string would stop there and
  // be empty. The path is part of the file, so these bytes match only a table saved under that
  // same path.
  b.Raw(std::string("\x00\x01\x54\x4D", 4)).Text(path).Text(tableString).U32(128).U32(0);
  b.U32(84).U32(7).U32(0).U32(1).U32(5);  // code, columns, record id, status and placement columns
  // Seven columns, then one type code for each in the order MapRow writes them: three integers
  // (1), two texts (5), two integers (1).
  b.U16(7).U16(1).U16(1).U16(1).U16(5).U16(5).U16(1).U16(1);
  return b;
}

// Appends one row of seven cells to b itself and returns it for chaining. Each cell starts with
// its column's type code. The caller must first write the number of cells, 7 for each row.
Bytes& MapRow(Bytes& b, int id, int status, int category, std::string_view vendorId, std::string_view vendorCategory,
              int placement, int vendorNumber) {
  b.U32(1).U32(id).U32(1).U32(status).U32(1).U32(category);
  b.U32(5).U32(0).Text(vendorId).U32(5).U32(0).Text(vendorCategory);
  return b.U32(1).U32(placement).U32(1).U32(vendorNumber);
}

// Appends a row linking handheld record id to the vendor's identifier.
void Link(CMapTable& table, CMapRecord& rec, int id, const char* vendorId, int vendorNumber, int category = 0) {
  // A failed ASSERT here only leaves this helper; the calling test goes on.
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);
  rec.SetRecordId(id);
  rec.SetCategoryId(category);
  rec.SetVendorIDstr(vendorId);
  rec.SetVendorIDint(vendorNumber);
  // Set last, so that the row has status 0 whatever appending and the setters above left there.
  rec.SetStatus(0);
}

int RecordId(CBaseRecord& rec) {
  // The -1 remains if GetRecordId sets nothing, and no row linked in these tests has that id.
  int id = -1;
  rec.GetRecordId(id);
  return id;
}

TEST(MapFile, ANewTableIsSevenColumnsWithoutRows) {
  TestDir dir;
  const std::string path = dir.Path("map.dat");
  CMapTable table;
  EXPECT_EQ(table.GetFieldCount(), 7);
  EXPECT_EQ(table.GetRecordCount(), 0);
  const CBaseSchema* schema = nullptr;
  ASSERT_EQ(table.GetMySchema(schema), 0);
  EXPECT_EQ(schema->GetCategoryIdPos(), 2);
  ASSERT_EQ(table.SaveTo(path.c_str()), 0);
  // The closing 0 is the number of cells, as there are no rows.
  EXPECT_EQ(dir.Read("map.dat"), MapFileStart(path).U32(0).str());
}

TEST(MapFile, RowsAreWrittenAsAssembledAndReadBackByteForByte) {
  TestDir dir;
  const std::string path = dir.Path("map.dat");
  CMapTable table;
  CMapRecord rec(table, 0);
  // The id 0x01000203 has four different bytes, so a wrong byte order would show in the file.
  Link(table, rec, 0x01000203, "AB-17", 17, 4);
  rec.SetVendorCategory("Clientes");
  ASSERT_EQ(table.SaveTo(path.c_str()), 0);
  Bytes expected = MapFileStart(path).U32(7);
  // Link never sets the placement, so 0x7FFFFFFF is the value a blank row starts with.
  MapRow(expected, 0x01000203, 0, 4, "AB-17", "Clientes", 0x7FFFFFFF, 17);
  ASSERT_EQ(dir.Read("map.dat"), expected.str());

  const std::string copy = dir.Path("copy.dat");
  // The start names copy.dat although the bytes go to in.dat: a save writes the path it saves to,
  // so only then can the copy equal these bytes. Three rows of seven cells make 21.
  Bytes file = MapFileStart(copy, "vendedor").U32(21);
  MapRow(file, 5, 1, 0, "", "", 0, 0);
  // Leading blanks, a negative number and a status with the 0x80 bit must all come through a load
  // and a save unchanged.
  MapRow(file, 6, 0x84, 129, "  X-9", "Proveedores", 3, -9);
  MapRow(file, 7, 2, 1, "x-9", "", 2, 2147483647);
  dir.Write("in.dat", file.str());
  CMapTable loaded;
  ASSERT_EQ(loaded.OpenFrom(dir.Path("in.dat").c_str()), 0);
  ASSERT_EQ(loaded.GetRecordCount(), 3);
  CMapRecord second(loaded, 0);
  // The position counts cells, not rows: 7 is the first cell of the second row.
  ASSERT_EQ(loaded.AlignFieldPointers(7, second), 0);
  CString text;
  ASSERT_EQ(second.GetVendorIDstr(text), 0);
  EXPECT_EQ(text, "  X-9");
  ASSERT_EQ(second.GetVendorCategory(text), 0);
  EXPECT_EQ(text, "Proveedores");
  int number = 0;
  ASSERT_EQ(second.GetVendorIDint(number), 0);
  EXPECT_EQ(number, -9);
  ASSERT_EQ(loaded.SaveTo(copy.c_str()), 0);
  EXPECT_EQ(dir.Read("copy.dat"), file.str());

  // A memo file is not a map file.
  dir.Write("memo.dat", std::string("\x00\x01\x50\x4D", 4) + file.str().substr(4));
  // A refused file also empties the table: the three rows loaded before are gone, while the seven
  // columns remain.
  EXPECT_EQ(loaded.OpenFrom(dir.Path("memo.dat").c_str()), eFileUnreadable);
  EXPECT_EQ(loaded.GetRecordCount(), 0);
  EXPECT_EQ(loaded.GetFieldCount(), 7);
}

TEST(MapRecord, RowsAreNeverDuplicatedComparedOrAssigned) {
  CMapTable map;
  CMapRecord src(map, 0), dest(map, 0);
  Link(map, src, 1, "A", 1);
  // The refusal comes before a row is added, so the count stays 1.
  EXPECT_EQ(map.AppendDuplicateRecord(src, dest, 1), -1);
  EXPECT_EQ(map.GetRecordCount(), 1);
  ASSERT_EQ(map.AlignFieldPointers(0, dest), 0);
  EXPECT_EQ(src == dest, 0);  // map records never compare equal, not even on one row
  EXPECT_EQ(dest.Assign(src), -1);
}

TEST(MapRecord, VendorSettersMarkARealChangeAsModified) {
  struct Case {
    const char* name;
    long (*change)(CMapRecord&);
    int expected;
  } cases[] = {
      {"same identifier", [](CMapRecord& r) { return r.SetVendorIDstr("A-1"); }, 0},
      {"identifier with leading blanks", [](CMapRecord& r) { return r.SetVendorIDstr(" A-1"); }, 0},
      {"identifier in other case", [](CMapRecord& r) { return r.SetVendorIDstr("a-1"); }, 2},
      {"same number", [](CMapRecord& r) { return r.SetVendorIDint(1); }, 0},
      {"other number", [](CMapRecord& r) { return r.SetVendorIDint(-1); }, 2},
      {"vendor category", [](CMapRecord& r) { return r.SetVendorCategory("Otra"); }, 2},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh table, so no status carries over. The 1 given to the record turns on
    // change tracking, and Link puts the status back to 0 before the change.
    CMapTable one;
    CMapRecord r(one, 1);
    Link(one, r, 1, "A-1", 1);
    ASSERT_EQ(c.change(r), 0) << c.name;
    int status = -1;
    r.GetStatus(status);
    EXPECT_EQ(status, c.expected) << c.name;
  }
}

TEST(MapIterator, FindsRowsByTheVendorsIdentifier) {
  CMapTable table;
  CMapRecord rec(table, 0);
  // Neither the identifiers nor the numbers are in order here, so a find that works shows that the
  // sort did.
  Link(table, rec, 10, "C-3", 300, 2);
  Link(table, rec, 11, "a-1", 100, 1);
  Link(table, rec, 12, "B-2", 200, 2);
  Link(table, rec, 13, "A-1", 50, 1);
  CMapIterator it(table);
  EXPECT_EQ(it.FindByVendorIDstr("B-2", rec), eRecordNotFound);  // not sorted yet
  EXPECT_EQ(it.FindByVendorIDint(200, rec), eRecordNotFound);

  ASSERT_EQ(it.SortByVendorIDstr(), 0);
  struct Case {
    const char* id;
    long expected;
    int record;
  } texts[] = {
      {"B-2", 0, 12}, {"  C-3", 0, 10}, {"a-1", 0, 11}, {"A-1", 0, 13}, {"D-4", eKeyNotFound, -1},
  };
  // Rows 11 and 13 differ only in case, so each search must land on its own row; a search that
  // ignored case could return either.
  for (const Case& c : texts) {
    ASSERT_EQ(it.FindByVendorIDstr(c.id, rec), c.expected) << c.id;
    if (c.expected == 0) {
      EXPECT_EQ(RecordId(rec), c.record) << c.id;
    }
  }
  EXPECT_EQ(it.FindByVendorIDint(200, rec), eRecordNotFound);  // sorted by the other column

  ASSERT_EQ(it.SortByVendorIDint(), 0);
  ASSERT_EQ(it.FindByVendorIDint(100, rec), 0);
  EXPECT_EQ(RecordId(rec), 11);
  // By number the rows run 50, 100, 200, 300, so after 100 (record 11) comes 200 (record 12).
  ASSERT_EQ(it.FindNext(rec, 0), 0);  // the walk goes on by number
  EXPECT_EQ(RecordId(rec), 12);
  // 101 lies between two keys; a miss must not settle for a neighbour.
  EXPECT_EQ(it.FindByVendorIDint(101, rec), eKeyNotFound);
  EXPECT_EQ(it.FindByVendorIDstr("B-2", rec), eRecordNotFound);

  // The bookkeeping orders of every iterator apply to map rows too.
  ASSERT_EQ(it.SortByRecordId(), 0);
  ASSERT_EQ(it.FindByRecordId(13, rec), 0);
  CString id;
  rec.GetVendorIDstr(id);
  EXPECT_EQ(id, "A-1");
  ASSERT_EQ(it.SortByCatId(), 0);
  ASSERT_EQ(it.FindByCatId(2, rec), 0);
  int category = -1;
  rec.GetCategoryId(category);
  // Rows 10 and 12 both have category 2, so only the category is checked, not which row was found.
  EXPECT_EQ(category, 2);
}

TEST(MapIterator, EqualIdentifiersStaySortedAndAreFound) {
  CMapTable table;
  CMapRecord rec(table, 0);
  CMapIterator it(table);
  EXPECT_EQ(it.SortByVendorIDint(), -1);  // nothing to sort
  EXPECT_EQ(it.SortByVendorIDstr(), -1);
  Link(table, rec, 1, "same", 7);
  // A single row gives 1, not 0, but the order still counts as sorted and the find works.
  EXPECT_EQ(it.SortByVendorIDint(), 1);
  ASSERT_EQ(it.FindByVendorIDint(7, rec), 0);
  // Leading blanks do not count in the comparison, so both columns now hold equal keys.
  Link(table, rec, 2, " same", 7);
  EXPECT_EQ(it.SortByVendorIDint(), 1);
  ASSERT_EQ(it.FindByVendorIDint(7, rec), 0);
  const int found = RecordId(rec);
  // Nothing orders equal keys among themselves, so either row is a right answer.
  EXPECT_TRUE(found == 1 || found == 2) << found;
  EXPECT_EQ(it.SortByVendorIDstr(), 1);
  ASSERT_EQ(it.FindByVendorIDstr("same", rec), 0);
}

}  // namespace
