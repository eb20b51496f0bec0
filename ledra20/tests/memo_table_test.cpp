// The memo pad table: its file, its records and its sorts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tables/memo_iterator.h"
#include "tables/memo_record.h"
#include "test_support/temp_dir.h"
#include "test_table.h"

namespace {

using ledra_test::Cp;
using ledra_test::Status;

// Record status values used below.
constexpr int kNone = 0, kAdded = 1, kModified = 2;

std::string Memo(const CMemoRecord& rec) {
  CString text;
  return rec.GetMemo(text) == 0 ? text.str() : "<none>";
}

// Appends a memo and leaves rec on it with the given identity and status.
void AddMemo(CMemoTable& table, CMemoRecord& rec, int id, const char* text, int status = kNone, int category = 0,
             int flag = 0) {
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);
  rec.SetRecordId(id);
  rec.SetMemo(Cp(text));
  rec.SetPrivate(flag);
  rec.SetCategoryId(category);
  // Status comes after the setters, because on a tracking record they may mark the row as
  // modified.
  rec.SetStatus(status);
  // Passes 0x80 or 0, so a status of 0x82 ends as modified with the archive bit on.
  rec.SetArchiveBit(status & 0x80);
}

// The file of a memo table, assembled by hand.
Bytes MemoFileStart(const std::string& path) {
  Bytes b;
  // The empty text is the table string. With a user category, as in the file assembled further
  // down, the 128 and 0 give way to 130 and 1, and the category's own data follows.
  b.Raw(std::string("\x00\x01\x50\x4D", 4)).Text(path).Text("").U32(128).U32(0);
  b.U32(64).U32(6).U32(0).U32(1).U32(2);  // code, columns, record id, status and placement columns
  // Six columns and their type codes: three integers, the text (5), the private flag (6) and the
  // category.
  b.U16(6).U16(1).U16(1).U16(1).U16(5).U16(6).U16(1);
  return b;
}

// Appends the six cells in column order. Placement comes third here, while a map row has it sixth,
// so the two row builders can't stand in for each other.
Bytes& MemoRow(Bytes& b, int id, int status, int placement, std::string_view text, int flag, int category) {
  b.U32(1).U32(id).U32(1).U32(status).U32(1).U32(placement);
  return b.U32(5).U32(0).Text(text).U32(6).U32(flag).U32(1).U32(category);
}

TEST(MemoFile, ANewTableIsSixColumnsWithoutRows) {
  TestDir dir;
  const std::string path = dir.Path("memo.dat");
  CMemoTable table;
  EXPECT_EQ(table.GetFieldCount(), 6);
  EXPECT_EQ(table.GetRecordCount(), 0);
  // A new table already holds one category, yet the saved file below carries no category data.
  EXPECT_EQ(table.GetCategoryManager()->GetCount(), 1);
  const CBaseSchema* schema = nullptr;
  ASSERT_EQ(table.GetMySchema(schema), 0);
  // The category is the last memo column, so code shared with other tables must ask the schema for
  // its position.
  EXPECT_EQ(schema->GetCategoryIdPos(), 5);
  ASSERT_EQ(table.SaveTo(path.c_str()), 0);
  EXPECT_EQ(dir.Read("memo.dat"), MemoFileStart(path).U32(0).str());
}

TEST(MemoFile, RowsAreWrittenAsAssembledAndReadBackByteForByte) {
  TestDir dir;
  const std::string path = dir.Path("memo.dat");
  CMemoTable table;
  CMemoRecord rec(table, 0);
  AddMemo(table, rec, 7, "Lista de la compra", kNone, 3, 1);
  AddMemo(table, rec, 9, "", kAdded);
  // AddMemo left rec on the second row, so only memo 9 gets placement 4; memo 7 keeps the blank
  // row's 0x7FFFFFFF.
  rec.SetPlacementPos(4);
  ASSERT_EQ(table.SaveTo(path.c_str()), 0);
  // Two rows of six cells make 12.
  Bytes expected = MemoFileStart(path).U32(12);
  MemoRow(expected, 7, 0, 0x7FFFFFFF, "Lista de la compra", 1, 3);
  MemoRow(expected, 9, 1, 4, "", 0, 0);
  ASSERT_EQ(dir.Read("memo.dat"), expected.str());

  // A file assembled by hand, with a user category and a table string, comes
  // back from a save unchanged.
  const std::string other = dir.Path("other.dat");
  Bytes file;
  file.Raw(std::string("\x00\x01\x50\x4D", 4)).Text(other).Text("notas");
  // The user category has id 129, which the first and third rows below refer to.
  file.U32(130).U32(1).U32(1).U32(129).U32(0).Text("Casa").Text("Casa");
  file.U32(64).U32(6).U32(0).U32(1).U32(2).U16(6).U16(1).U16(1).U16(1).U16(5).U16(6).U16(1).U32(18);
  // The hex escape ends at the n, which is no hex digit. The flag is 5 rather than 1 to show that
  // the stored number is kept as it is.
  MemoRow(file, 1, 0x82, 0, "una\r\nl\xEDnea", 5, 129);
  // A negative id, a negative placement and a memo of blanks alone are all kept; nothing is
  // trimmed or corrected on loading.
  MemoRow(file, -1, 4, -3, "  ", 0, 0);
  MemoRow(file, 2, 0, 1, std::string(300, 'x').substr(0, 200), 0, 129);
  dir.Write("in.dat", file.str());
  CMemoTable loaded;
  ASSERT_EQ(loaded.OpenFrom(dir.Path("in.dat").c_str()), 0);
  ASSERT_EQ(loaded.GetRecordCount(), 3);
  CMemoRecord first(loaded, 0);
  ASSERT_EQ(loaded.AlignFieldPointers(0, first), 0);
  EXPECT_EQ(Memo(first), "una\r\nl\xEDnea");
  EXPECT_EQ(first.IsPrivate(), 5);
  // The 0x80 bit of status 0x82 is reported as 1.
  EXPECT_EQ(first.IsArchived(), 1);
  ASSERT_EQ(loaded.SaveTo(other.c_str()), 0);
  EXPECT_EQ(dir.Read("other.dat"), file.str());
}

TEST(MemoRecord, RawDataSizeIsTheBytesOfTheRowsValues) {
  CMemoTable table;
  CMemoRecord rec(table, 1);
  ASSERT_EQ(table.AppendBlankRecord(rec), 0);
  rec.SetMemo("0123456789");
  // Ten bytes of text and four for each of the five other columns: 10 + 5 * 4 = 30, with no
  // terminating zero counted.
  EXPECT_EQ(rec.GetRawDataSize(), 30);
}

TEST(MemoRecord, SettersMarkARealChangeAsModified) {
  struct Case {
    const char* name;
    int status;
    const char* text;
    int flag;
    int expected;
  } cases[] = {
      {"other text", kNone, "adiós", 0, kModified},
      {"same text", kNone, "hola", 0, kNone},
      {"only leading blanks added", kNone, "  hola", 0, kNone},
      {"other case", kNone, "HOLA", 0, kModified},
      {"private flag set", kNone, "hola", 1, kModified},
      {"an added memo stays added", kAdded, "adiós", 1, kAdded},
  };
  for (const Case& c : cases) {
    CMemoTable table;
    CMemoRecord rec(table, 1);
    // The record tracks changes, but AddMemo sets the status last, so each case starts from
    // exactly c.status.
    AddMemo(table, rec, 1, "hola", c.status);
    ASSERT_EQ(rec.SetMemo(Cp(c.text)), 0) << c.name;
    ASSERT_EQ(rec.SetPrivate(c.flag), 0) << c.name;
    // Comparing ignores leading blanks but not case. An added memo keeps status 1 through later
    // changes.
    EXPECT_EQ(Status(rec), c.expected) << c.name;
    EXPECT_EQ(Memo(rec), Cp(c.text).str()) << c.name;  // stored even when it compares equal
  }
}

TEST(MemoRecord, EqualityIsTextFlagAndCategoryOnly) {
  CMemoTable table;
  CMemoRecord a(table, 0), b(table, 0);
  AddMemo(table, a, 1, "nota", kNone, 2, 1);
  AddMemo(table, b, 2, "nota", kModified, 2, 1);
  b.SetPlacementPos(8);
  // The two rows differ in record id, status and placement, and none of these counts.
  EXPECT_EQ(a == b, 1);
  struct Change {
    const char* name;
    void (*apply)(CMemoRecord&);
  } changes[] = {
      {"text", [](CMemoRecord& r) { r.SetMemo("otra"); }},
      {"flag", [](CMemoRecord& r) { r.SetPrivate(0); }},
      {"category", [](CMemoRecord& r) { r.SetCategoryId(3); }},
  };
  for (const Change& change : changes) {
    // Each change is made to a fresh equal copy, so one column alone decides the result.
    CMemoRecord copy(table, 0);
    AddMemo(table, copy, 3, "nota", kNone, 2, 1);
    change.apply(copy);
    EXPECT_EQ(a == copy, 0) << change.name;
  }
  CMemoRecord detached(table, 0);
  EXPECT_EQ(a == detached, 0);
  CBaseRecord plain(table, 0);
  // Cell 6 is the first cell of the second row, the one b was added to.
  table.AlignFieldPointers(6, plain);
  EXPECT_EQ(a == plain, 1);  // any record viewing a memo row compares by the memo's columns
}

TEST(MemoRecord, AssignCopiesEveryColumnWithoutTracking) {
  CMemoTable table;
  CMemoRecord src(table, 0), dest(table, 1);
  EXPECT_EQ(dest.Assign(src), -1);  // detached
  AddMemo(table, src, 7, "origen", 0x84, 3, 1);
  src.SetPlacementPos(2);
  AddMemo(table, dest, 1, "destino", kNone);
  // Although dest tracks changes, it takes over the source's status 0x84 as it is and is not
  // marked modified.
  ASSERT_EQ(dest.Assign(src), 0);
  int value = -1;
  dest.GetRecordId(value);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(Status(dest), 0x84);
  dest.GetPlacementPos(value);
  EXPECT_EQ(value, 2);
  dest.GetCategoryId(value);
  EXPECT_EQ(value, 3);
  EXPECT_EQ(Memo(dest), "origen");
  EXPECT_EQ(dest.IsPrivate(), 1);
  // Assign overwrites the row dest stands on and adds none.
  EXPECT_EQ(table.GetRecordCount(), 2);
}

TEST(MemoDuplicate, CopiesTheMemoWithOrWithoutItsIdentity) {
  struct Case {
    const char* name;
    int srcStatus;
    int copyIdentity;
    unsigned short destTrackMode;
    long expected;
    int id, status;
    const char* text;
    int flag, category;
  } cases[] = {
      {"identity copied", kNone, 1, 0, 0, 7, kNone, "abc", 1, 3},
      {"archived and modified", 0x82, 1, 0, 0, 7, 0x82, "abc", 1, 3},
      {"tracked copy of an unchanged memo", kNone, 1, 1, 0, 7, kModified, "abc", 1, 3},
      {"tracked copy of an added memo", kAdded, 1, 1, 0, 7, kAdded, "abc", 1, 3},
      {"no identity: a blank row", kNone, 0, 0, -1, 0, kAdded, "", 0, 0},
  };
  for (const Case& c : cases) {
    CMemoTable table;
    CMemoRecord src(table, 0), dest(table, c.destTrackMode);
    AddMemo(table, src, 7, "abc", c.srcStatus, 3, 1);
    // Without identity the call returns -1 but has still appended a blank row, and dest stands on
    // it; the count below is 2 in every case. A caller can't read -1 as "nothing was added".
    EXPECT_EQ(table.AppendDuplicateRecord(src, dest, c.copyIdentity), c.expected) << c.name;
    ASSERT_EQ(table.GetRecordCount(), 2) << c.name;
    ASSERT_EQ(dest.GetOffset(), 1) << c.name;
    int value = -1;
    dest.GetRecordId(value);
    EXPECT_EQ(value, c.id) << c.name;
    // A tracking dest marks the copy of an unchanged memo as modified, while a copied added status
    // stays added.
    EXPECT_EQ(Status(dest), c.status) << c.name;
    EXPECT_EQ(Memo(dest), c.text) << c.name;
    EXPECT_EQ(dest.IsPrivate(), c.flag) << c.name;
    dest.GetCategoryId(value);
    EXPECT_EQ(value, c.category) << c.name;
    dest.GetPlacementPos(value);
    // True of copies and of the blank row alike, as the source's placement was never set.
    EXPECT_EQ(value, 0x7FFFFFFF) << c.name;
  }
}

TEST(MemoDuplicate, TheSourceMayViewAnotherTableButMustBeAttached) {
  CMemoTable from, to;
  CMemoRecord src(from, 0), dest(to, 0);
  // The detached source is refused before a row is appended, so the target stays empty.
  EXPECT_EQ(to.AppendDuplicateRecord(src, dest, 1), -1);
  EXPECT_EQ(to.GetRecordCount(), 0);
  AddMemo(from, src, 4, "de otra tabla", kNone, 2);
  ASSERT_EQ(to.AppendDuplicateRecord(src, dest, 1), 0);
  EXPECT_EQ(to.GetRecordCount(), 1);
  EXPECT_EQ(Memo(dest), "de otra tabla");
  EXPECT_EQ(from.GetRecordCount(), 1);
}

// Collects the texts in the iterator's present order. Any result but 0 ends the walk, so an empty
// table gives an empty list.
std::vector<std::string> WalkMemos(CMemoIterator& it, CMemoRecord& rec) {
  std::vector<std::string> memos;
  for (long r = it.FindFirst(rec, 0); r == 0; r = it.FindNext(rec, 0)) memos.push_back(Memo(rec));
  return memos;
}

TEST(MemoIterator, SortsByTextAndByPlacement) {
  CMemoTable table;
  CMemoRecord rec(table, 0);
  const char* texts[] = {"Zanahorias", "  agua", "ñame", "Nata", "bolsas"};
  const int placements[] = {3, 1, 0, 4, 2};
  for (int i = 0; i < 5; ++i) {
    AddMemo(table, rec, i, texts[i]);
    rec.SetPlacementPos(placements[i]);
  }
  CMemoIterator it(table);
  ASSERT_EQ(it.SortByMemo(), 0);
  // Case and leading blanks don't count: "bolsas" comes before "Nata", where plain byte order
  // would put the capitals first. The ñ sorts after n.
  EXPECT_EQ(WalkMemos(it, rec), (std::vector<std::string>{"  agua", "bolsas", "Nata", Cp("ñame").str(), "Zanahorias"}));
  ASSERT_EQ(it.SortByFieldPlacement(), 0);
  // Placements 0 to 4 belong to the third, second, fifth, first and fourth text.
  EXPECT_EQ(WalkMemos(it, rec), (std::vector<std::string>{Cp("ñame").str(), "  agua", "bolsas", "Zanahorias", "Nata"}));
  ASSERT_EQ(it.FindByPlacementField(4, rec), 0);
  EXPECT_EQ(Memo(rec), "Nata");
}

TEST(MemoIterator, EqualTextsLeaveTheTableOrder) {
  CMemoTable table;
  CMemoRecord rec(table, 0);
  CMemoIterator it(table);
  EXPECT_EQ(it.SortByMemo(), -1);  // nothing to sort
  EXPECT_EQ(it.SortByFieldPlacement(), -1);
  AddMemo(table, rec, 1, "igual");
  // One memo sorts with 0, unlike the map table's vendor sorts, which return 1 for a single row.
  EXPECT_EQ(it.SortByMemo(), 0);
  EXPECT_EQ(it.FindByPlacementField(0x7FFFFFFF, rec), eRecordNotFound);  // sorted by text
  AddMemo(table, rec, 2, " igual");
  EXPECT_EQ(it.SortByMemo(), eKeysAllEqual);
  // Neither memo was given a placement, so both have 0x7FFFFFFF.
  EXPECT_EQ(it.SortByFieldPlacement(), eKeysAllEqual);
  // The ids differ, so this sort succeeds and the equal-text sort after it starts from a sorted
  // iterator.
  ASSERT_EQ(it.SortByRecordId(), 0);
  EXPECT_EQ(it.SortByMemo(), eKeysAllEqual);
  ASSERT_EQ(it.GetAt(rec, 1), 0);  // table order again
  int id = -1;
  rec.GetRecordId(id);
  EXPECT_EQ(id, 2);
}

}  // namespace
