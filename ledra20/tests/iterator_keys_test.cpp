// Sort keys: ordering by one, two and three keys, lookups by key, and the
// key objects' own rules.
#include <gtest/gtest.h>

#include <string>

#include "iterator_test_support.h"

namespace {

using namespace ledra_test;
using Ids = std::vector<int>;
using Texts = std::vector<std::string>;

// A table of people: three text columns, as an address book sorts them.
enum NameColumn { kNameId = 0, kNameStatus = 1, kNamePlacement = 2, kLast = 3, kFirst = 4, kCompany = 5 };

// Gives the name table six columns: three integers for the bookkeeping values, then three strings.
// The kinds are listed in NameColumn order, so a column added or moved there must be changed here
// as well.
class CNameSchema : public CBaseSchema {
 public:
  long DiscoverSchema() override {
    m_FieldsPerRow = 6;
    // The array gets its six slots before the loop writes to them by index.
    m_FieldTypes.SetSize(6);
    const WORD kinds[] = {eIntegerType, eIntegerType, eIntegerType, eStringType, eStringType, eStringType};
    for (int c = 0; c < 6; ++c) m_FieldTypes[c] = kinds[c];
    m_RecordIdPos = kNameId;
    m_RecordStatusPos = kNameStatus;
    m_PlacementPos = kNamePlacement;
    return 0;
  }
};

class CNameTable : public CBaseTable {
 public:
  CNameTable() : CBaseTable(kAddressTableSignature) {
    m_pSchema = std::make_unique<CNameSchema>();
    // The schema is filled in while the table is constructed, so the column count and kinds are
    // known before a test appends its first row.
    m_pSchema->DiscoverSchema();
  }
};

class CNameRecord : public CBaseRecord {
 public:
  explicit CNameRecord(CBaseTable& table) : CBaseRecord(table, 0) {}
  void Set(int id, const char* last, const char* first, const char* company) {
    SetRecordId(id);
    const char* texts[] = {last, first, company};
    // kLast + c runs over columns 3, 4 and 5, so the texts must stand in enum order and the three
    // name columns must stay adjacent.
    for (int c = 0; c < 3; ++c) SetTracked(kLast + c, CStringField(Cp(texts[c]), 0));
  }
  int Id() {
    // The result of GetRecordId is not checked; -1 is what the caller sees if the call leaves id
    // unwritten.
    int id = -1;
    GetRecordId(id);
    return id;
  }
};

// Lists the ids in the iterator's order. Any non-zero return ends the loop, so a failed step looks
// like the end of the rows and shows up as a list that is too short.
Ids WalkNames(CBaseIterator& it, CNameRecord& rec) {
  Ids ids;
  for (long r = it.FindFirst(rec, 0); r == 0; r = it.FindNext(rec, 0)) ids.push_back(rec.Id());
  return ids;
}

Texts WalkTexts(CBaseIterator& it, CTestRecord& rec) {
  Texts texts;
  for (long r = it.FindFirst(rec, 0); r == 0; r = it.FindNext(rec, 0)) texts.push_back(rec.Text());
  return texts;
}

void FillTexts(CTestTable& table, std::initializer_list<const char*> texts, int category = 0) {
  CTestRecord rec(table);
  // Ids continue from the present row count: an empty table gets 1, 2, 3 and a second call goes on
  // from there.
  int id = static_cast<int>(table.GetRecordCount());
  for (const char* text : texts) {
    // The row is appended with an empty text first; rec then stands on that new row, and SetText
    // fills it in.
    AppendRow(table, rec, ++id, "", 0, category);
    rec.SetText(Cp(text));
  }
}

TEST(SortKeys, TextOrderIsTheLocaleCollationWithoutLeadingBlanks) {
  CTestTable table;
  FillTexts(table, {"ñu", "Casa", "  banco", "nube", "", "casa", "árbol"});
  CTestIterator it(table);
  CTestRecord rec(table);
  ASSERT_EQ(it.SortByText(), 0);
  // The accented a sorts among the a's, ñ comes after n, and lower case precedes upper case when
  // the letters are the same. "  banco" is placed under b, yet the walk returns it with its
  // blanks, since only the comparison skips them.
  EXPECT_EQ(WalkTexts(it, rec),
            (Texts{"", Cp("árbol").str(), "  banco", "casa", "Casa", "nube", Cp("ñu").str()}));

  CTestTable same;
  FillTexts(same, {" uno", "uno\t"});  // blanks ahead are skipped, blanks after count
  CTestIterator sameIt(same);
  EXPECT_EQ(sameIt.SortByText(), 0);
  CTestTable equal;
  FillTexts(equal, {"  uno", "uno"});
  CTestIterator equalIt(equal);
  // Without their leading blanks both texts are "uno", so no two keys differ and the sort reports
  // that instead of 0.
  EXPECT_EQ(equalIt.SortByText(), eKeysAllEqual);
}

TEST(SortKeys, TwoKeysOrderByTheSecondWithinTheFirst) {
  CTestTable table;
  CTestRecord rec(table);
  struct {
    int category;
    const char* text;
  } rows[] = {{2, "b"}, {1, "c"}, {2, "a"}, {1, "a"}, {0, "z"}};
  // Every row gets id 0, as only the category and the text take part in this order.
  for (auto& row : rows) AppendRow(table, rec, 0, row.text, 0, row.category);
  CTestIterator it(table);
  ASSERT_EQ(it.SortByCategoryThenText(), 0);
  Texts order;
  // The category is put before the text so that one string shows both keys. "0z" comes first
  // although z is the greatest text, because the second key counts only within equal categories.
  for (long r = it.FindFirst(rec, 0); r == 0; r = it.FindNext(rec, 0))
    order.push_back(std::to_string(rec.Category()) + rec.Text());
  EXPECT_EQ(order, (Texts{"0z", "1a", "1c", "2a", "2b"}));
}

TEST(SortKeys, ThreeKeysSkipEmptyTextsAndPutRowsWithoutKeysFirst) {
  CNameTable table;
  CNameRecord rec(table);
  struct {
    int id;
    const char* last;
    const char* first;
    const char* company;
  } rows[] = {
      {1, "Pérez", "Ana", ""},   {2, "", "Luis", ""},    {3, "", "", ""},
      {4, "Martín", "", "Acme"}, {5, "Pérez", "", "Zeta"}, {6, "", "", "Banco"},
      {7, "Pérez", "Ana", "Acme"},
  };
  for (auto& row : rows) {
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    rec.Set(row.id, row.last, row.first, row.company);
  }
  CBaseIterator plain(table);
  struct Case {
    const char* name;
    int keys[3];
    Ids expected;
  } cases[] = {
      // Row 2 sorts by its first name among the last names, row 6 by its
      // company; row 3 has no key at all. Row 1 ran out of keys before row 7.
      {"last, first, company", {kLast, kFirst, kCompany}, {3, 6, 2, 4, 1, 7, 5}},
      {"company, last, first", {kCompany, kLast, kFirst}, {3, 4, 7, 6, 2, 1, 5}},
  };
  // With the company first, rows 4 and 7 tie on Acme and their last names decide, Martín before
  // Pérez. Rows 2 and 1 have no company, so Luis and Pérez are compared with the company names and
  // fall between Banco and Zeta.
  for (const Case& c : cases) {
    CTestIterator it(table);
    ASSERT_EQ(it.SortByThree(c.keys[0], c.keys[1], c.keys[2]), 0) << c.name;
    EXPECT_EQ(WalkNames(it, rec), c.expected) << c.name;
    EXPECT_TRUE(it.Keys()->IsSortedBy(c.keys[0])) << c.name;
  }
}

TEST(SortKeys, LookupsCompareTheKeyAsTheFieldOfItsType) {
  CTestTable table;
  FillTexts(table, {"pera", "Manzana", "uva", "manzana", "higo"});
  CTestRecord rec(table);
  const long whens[] = {300, 100, 500, 100, 200};
  for (int r = 0; r < 5; ++r) {
    // Rows are addressed by the index of their first field, so row r starts at r * kColumns. Rows
    // 1 and 3 both get 100, which makes the duplicate date looked up below.
    table.AlignFieldPointers(r * kColumns, rec);
    rec.SetWhen(whens[r]);
  }
  CTestIterator it(table);
  long offset = -1;
  ASSERT_EQ(it.SortByText(), 0);
  // Keys() gives the key object held by the iterator, so the reference is taken only after the
  // sort has succeeded.
  CSortedTDFields& keys = *it.Keys();
  ASSERT_EQ(keys.PositionToUniqueKey(CString("  uva"), offset), 0);  // leading blanks do not count
  EXPECT_EQ(offset, 2 * kColumns);
  ASSERT_EQ(keys.PositionToDupeKey(CString("Manzana"), offset), 0);  // case does
  EXPECT_EQ(offset, 1 * kColumns);
  ASSERT_EQ(keys.PositionToDupeKey(CString("manzana"), offset), 0);
  EXPECT_EQ(offset, 3 * kColumns);
  // The offset is reset so that the next check can tell that a failed lookup leaves it untouched.
  offset = -1;
  EXPECT_EQ(keys.PositionToUniqueKey(CString("kiwi"), offset), eKeyNotFound);
  EXPECT_EQ(offset, -1);

  // A date key on the date column; the first of two equal dates by the linear search.
  CTestIterator byDate(table);
  ASSERT_EQ(byDate.SortByColumn(kWhen), 0);
  ASSERT_EQ(byDate.Keys()->PositionToUniqueKey(500L, offset), 0);
  EXPECT_EQ(offset, 2 * kColumns);
  ASSERT_EQ(byDate.Keys()->PositionToDupeKey(100L, offset), 0);
  // 100 is the smallest date, so the first of its duplicates must be entry 0 of the sorted order.
  // The test does not fix whether that is row 1 or row 3. GetOffset counts rows while the lookup
  // counts fields, hence the multiplication.
  ASSERT_EQ(byDate.GetAt(rec, 0), 0);
  EXPECT_EQ(rec.GetOffset() * kColumns, offset);
  EXPECT_EQ(byDate.Keys()->PositionToUniqueKey(400L, offset), eKeyNotFound);
}

TEST(SortKeys, MultiKeyObjectsAreSearchedWithTheirOwnEntrySize) {
  CTestTable table;
  CTestRecord rec(table);
  // 5 and 9 have no common factor, so the nine rows get each category from 0 to 8 once, in mixed
  // order. With no duplicates, the two kinds of lookup must agree on the row.
  for (int i = 0; i < 9; ++i) AppendRow(table, rec, i, "t", 0, (i * 5) % 9);  // categories 0, 5, 1, 6, 2, ...
  // Two-key and three-key entries hold more than one-key entries, so a search that stepped by the
  // one-key size would land inside an entry.
  for (int keys = 2; keys <= 3; ++keys) {
    CTestIterator it(table);
    ASSERT_EQ(keys == 2 ? it.SortByCategoryThenText() : it.SortByThree(kCategory, kText, kRecordId), 0);
    for (int category = 0; category < 9; ++category) {
      long unique = -1, dupe = -1;
      ASSERT_EQ(it.Keys()->PositionToUniqueKey(category, unique), 0) << keys << " keys, category " << category;
      ASSERT_EQ(it.Keys()->PositionToDupeKey(category, dupe), 0);
      EXPECT_EQ(unique, dupe);
      table.AlignFieldPointers(unique, rec);
      EXPECT_EQ(rec.Category(), category);
    }
    long offset;
    EXPECT_EQ(it.Keys()->PositionToUniqueKey(9, offset), eKeyNotFound);
  }
}

TEST(SortKeys, EntriesMustAllBeFilledBeforeSortingOrWalking) {
  CIntegerField three(3), one(1), two(2);
  // Three entries with the key in column 1. The offsets passed in are those of the key fields, and
  // the row start is found by subtracting the column: 11, 21 and 31 give rows 10, 20 and 30.
  CSortedTDFields keys(3, 1);
  long offset = -1;
  EXPECT_EQ(keys.IsSorted(), 0);
  ASSERT_EQ(keys.AssignFieldPtr(&three, 11), 0);
  ASSERT_EQ(keys.AssignFieldPtr(&one, 21), 0);
  // One of the three entries is still empty, so sorting, walking and key lookup all refuse to
  // work.
  EXPECT_EQ(keys.ReSort(), -1);
  EXPECT_EQ(keys.PositionToFirst(offset), -1);
  EXPECT_EQ(keys.PositionToUniqueKey(1, offset), eKeyNotFound);
  ASSERT_EQ(keys.PositionToOffset(offset, 1), 0);  // filled entries can be reached by index
  EXPECT_EQ(offset, 20);
  ASSERT_EQ(keys.AssignFieldPtr(&two, 31), 0);
  EXPECT_EQ(keys.AssignFieldPtr(&two, 41), -1);  // full
  EXPECT_EQ(keys.IsSortedBy(1), 1);
  EXPECT_EQ(keys.IsSortedBy(0), 0);
  ASSERT_EQ(keys.ReSort(), 0);
  const long expected[] = {20, 30, 10};
  ASSERT_EQ(keys.PositionToFirst(offset), 0);
  // The keys 1, 2 and 3 belong to rows 20, 30 and 10. The result of PositionToNext is ignored
  // because the third call is already at the last entry and fails.
  for (long want : expected) {
    EXPECT_EQ(offset, want);
    keys.PositionToNext(offset);
  }
  EXPECT_EQ(keys.PositionToNext(offset), -1);  // at the last entry
  EXPECT_EQ(keys.PositionToOffset(offset, 3), -1);
  EXPECT_EQ(keys.PositionToOffset(offset, -1), -1);
  // Descending order brings key 3 to the front, which is row 10.
  ASSERT_EQ(keys.ReverseSort(), 0);
  ASSERT_EQ(keys.PositionToFirst(offset), 0);
  EXPECT_EQ(offset, 10);

  // An entry whose offset lies before its key column names no row.
  CSortedTDFields odd(1, 5);
  // 2 - 5 is negative, so there is no row start to return.
  odd.AssignFieldPtr(&one, 2);
  EXPECT_EQ(odd.PositionToFirst(offset), -1);
  EXPECT_EQ(odd.PositionToUniqueKey(1, offset), eKeyNotFound);
  EXPECT_EQ(odd.PositionToDupeKey(1, offset), eKeyNotFound);
}

// ReSort returns 0 when at least two keys differ, 1 when none do and -1 when there is nothing to
// sort. A single entry therefore gives 1.
TEST(SortKeys, ReSortReportsWhetherAnyTwoKeysDiffered) {
  CIntegerField a(4), b(4), c(5);
  CStringField text("4", 0);
  struct Case {
    const char* name;
    std::vector<CBaseField*> fields;
    long expected;
  } cases[] = {
      {"one entry", {&a}, 1},
      {"equal keys", {&a, &b}, 1},
      {"different keys", {&a, &c, &b}, 0},
      {"other kinds compare equal", {&a, &text}, 1},
      {"missing key fields compare equal", {nullptr, nullptr}, 1},
  };
  for (const Case& k : cases) {
    CSortedTDFields keys(static_cast<int>(k.fields.size()), 0);
    // A null field still takes up an entry; otherwise ReSort would find the object unfilled and
    // return -1.
    for (CBaseField* field : k.fields) keys.AssignFieldPtr(field, 0);
    EXPECT_EQ(keys.ReSort(), k.expected) << k.name;
  }
  CSortedTDFields none;
  EXPECT_EQ(none.ReSort(), -1);
  EXPECT_EQ(none.SetTotalToAssigned(), -1);
}

TEST(SortKeys, AKeyObjectFilledForSomeRowsShrinksToThem) {
  CIntegerField high(9), low(2);
  CSortedTDFields keys(5, 0);
  keys.AssignFieldPtr(&high, 0);
  keys.AssignFieldPtr(&low, 8);
  EXPECT_EQ(keys.IsSorted(), 0);
  // Lowers the total from five to the two entries assigned. The object then counts as full, which
  // is why the last assignment is refused.
  ASSERT_EQ(keys.SetTotalToAssigned(), 0);
  // This is already 1 although 9 still stands before 2: the answer depends on the entries being
  // filled, not on their order.
  EXPECT_EQ(keys.IsSorted(), 1);
  ASSERT_EQ(keys.ReSort(), 0);
  long offset = -1;
  ASSERT_EQ(keys.PositionToFirst(offset), 0);
  EXPECT_EQ(offset, 8);
  EXPECT_EQ(keys.AssignFieldPtr(&low, 16), -1);
}

TEST(SortKeys, ThreeKeyEntriesNeedEveryFieldAndTheWalkSkipsEmptyOnes) {
  CStringField empty("", 0), name("Ana", 0), blank("  ", 0);
  CIntegerField number(3);
  CSubSorted3TDFields keys(2, 0, 1, 2);
  // The refused call uses up no entry, as both of the following assignments still fit into an
  // object of two.
  EXPECT_EQ(keys.Assign3FieldPtr(&name, 0, nullptr, &name), -1);
  EXPECT_EQ(keys.AssignFieldPtr(&name, 0), 0);  // the one-key fill leaves the others missing
  EXPECT_EQ(keys.Assign3FieldPtr(&empty, 3, &blank, &number), 0);
  EXPECT_EQ(keys.ReSort(), 0);

  CSort3Field entry{{{&empty, 0}, &blank}, &number};
  // The position holds the index of the next key to try. Each call passes over empty texts,
  // returns the field found and moves the index beyond it, so the first call skips key 0 and
  // returns key 1.
  CSort3FldPos pos{&entry, 0};
  EXPECT_EQ(CSubSorted3TDFields::FindNextFldPtr(pos), &blank);  // blanks are not empty
  EXPECT_EQ(CSubSorted3TDFields::FindNextFldPtr(pos), &number);
  EXPECT_EQ(CSubSorted3TDFields::FindNextFldPtr(pos), nullptr);
  // Valid key indexes are 0 to 2, so 3 gives null, as does a position without an entry.
  CSort3FldPos outside{&entry, 3};
  EXPECT_EQ(CSubSorted3TDFields::FindNextFldPtr(outside), nullptr);
  CSort3FldPos noEntry{nullptr, 0};
  EXPECT_EQ(CSubSorted3TDFields::FindNextFldPtr(noEntry), nullptr);
}

TEST(SortKeys, CopiesOwnTheirEntries) {
  CIntegerField two(2), one(1);
  // Key columns 4 and 6, so offsets 4 and 14 stand for rows 0 and 10. The fields are locals
  // declared ahead of the key objects and outlive the entries that point to them.
  CSubSortedTDFields keys(2, 4, 6);
  keys.Assign2FieldPtr(&two, 4, &one);
  keys.Assign2FieldPtr(&one, 14, &two);
  CSubSortedTDFields copy(keys);
  ASSERT_EQ(keys.ReSort(), 0);
  long offset = -1;
  ASSERT_EQ(keys.PositionToFirst(offset), 0);
  EXPECT_EQ(offset, 10);
  ASSERT_EQ(copy.PositionToFirst(offset), 0);  // the copy was not sorted
  EXPECT_EQ(offset, 0);
  // Assignment takes over the sorted order too, so the first row changes from 0 to 10.
  copy = keys;
  const CSubSortedTDFields& same = copy;
  copy = same;  // assigning an object to itself keeps its entries
  ASSERT_EQ(copy.PositionToFirst(offset), 0);
  EXPECT_EQ(offset, 10);
  EXPECT_EQ(copy.IsSortedBy(4), 1);
  EXPECT_EQ(copy.ReverseSort(), -1);  // descending order is for one key only
}

}  // namespace
