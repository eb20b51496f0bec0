// An outside program walking tables of the shared library: the memo and map
// tables as they come, and an iterator of its own with a two-key order.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tables/map_iterator.h"
#include "tables/memo_iterator.h"
#include "tables/memo_record.h"

namespace {

// Sorts memos by private flag, then by text.
class CPrivateFirstIterator : public CMemoIterator {
 public:
  explicit CPrivateFirstIterator(CMemoTable& table) : CMemoIterator(table) {}
  // Makes room for one key pair per row, fills it with pointers to the two fields of each row,
  // then sorts. The room is taken from the row count at the time of the call, so rows must be
  // appended before it. Replacing m_pSortKeys drops the earlier order.
  long SortByFlagThenText() {
    m_pSortKeys = std::make_unique<CSubSortedTDFields>(static_cast<int>(m_pTable->GetRecordCount()), eMemoPrivatePos,
                                                       eMemoTextPos);
    // The two positions must be the same, and in the same order, as those given to the sort keys
    // above.
    if (LoopAndAssign2FieldPtrs(eMemoPrivatePos, eMemoTextPos) != 0) return -1;
    return m_pSortKeys->ReSort();
  }
};

TEST(SharedLibraryIterators, AnOutsideIteratorSortsByTwoKeys) {
  std::unique_ptr<CObject> object(CRuntimeClass::FromName("CMemoTable")->CreateObject());
  auto* table = dynamic_cast<CMemoTable*>(object.get());
  ASSERT_NE(table, nullptr);
  CMemoRecord rec(*table, 0);
  const struct {
    const char* text;
    int flag;
  } memos[] = {{"b", 1}, {"c", 0}, {"a", 1}, {"a", 0}};
  for (const auto& memo : memos) {
    ASSERT_EQ(table->AppendBlankRecord(rec), 0);
    rec.SetMemo(memo.text);
    rec.SetPrivate(memo.flag);
  }
  CPrivateFirstIterator it(*table);
  ASSERT_EQ(it.SortByFlagThenText(), 0);
  std::vector<std::string> order;
  // Both calls return 0 while they find a row; any other result ends the walk.
  for (long r = it.FindFirst(rec, 0); r == 0; r = it.FindNext(rec, 0)) {
    CString text;
    rec.GetMemo(text);
    order.push_back(std::to_string(rec.IsPrivate()) + text.str());
  }
  // The flag decides first and the text breaks ties: both rows with flag 0 come before those with
  // flag 1, and each pair is then in text order.
  EXPECT_EQ(order, (std::vector<std::string>{"0a", "0c", "1a", "1b"}));
  ASSERT_EQ(it.SortByMemo(), 0);
  // Positions count from 0, so 3 is the last of the four rows in the new order a, a, b, c.
  ASSERT_EQ(it.GetAt(rec, 3), 0);
  CString last;
  rec.GetMemo(last);
  EXPECT_EQ(last, "c");
}

TEST(SharedLibraryIterators, MapRowsAreFoundByTheVendorsNumber) {
  CMapTable table;
  CMapRecord rec(table, 0);
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(table.AppendBlankRecord(rec), 0);
    rec.SetRecordId(i);
    // The numbers fall as the rows go on, from 1000 to 657, so the sorted order is the reverse of
    // the table's and a search that ignored it would miss.
    rec.SetVendorIDint(1000 - i * 7);
  }
  CMapIterator it(table);
  ASSERT_EQ(it.SortByVendorIDint(), 0);
  ASSERT_EQ(it.FindByVendorIDint(1000 - 23 * 7, rec), 0);
  int id = -1;
  rec.GetRecordId(id);
  EXPECT_EQ(id, 23);
}

}  // namespace
