// Helpers for the iterator tests: an iterator that sorts the test table's
// own columns with one, two or three keys, and a walk that lists record ids.
#pragma once
#include <vector>

#include "core/iterator.h"
#include "test_table.h"

namespace ledra_test {

class CTestIterator : public CBaseIterator {
 public:
  explicit CTestIterator(CBaseTable& table) : CBaseIterator(table) {}

  long SortByColumn(int column) { return SortUnlessAllEqual(ConstructOneKeyFields(column)); }
  long SortByText() { return SortByColumn(kText); }
  long SortByCategoryThenText() {
    const long rows = m_pTable->GetRecordCount();
    m_pSortKeys = std::make_unique<CSubSortedTDFields>(static_cast<int>(rows), kCategory, kText);
    if (LoopAndAssign2FieldPtrs(kCategory, kText) != 0) return -1;
    return m_pSortKeys->ReSort();
  }
  long SortByThree(int column, int subColumn, int subColumn2) {
    const long rows = m_pTable->GetRecordCount();
    m_pSortKeys = std::make_unique<CSubSorted3TDFields>(static_cast<int>(rows), column, subColumn, subColumn2);
    if (LoopAndAssign3FieldPtrs(column, subColumn, subColumn2) != 0) return -1;
    return m_pSortKeys->ReSort();
  }
  bool Sorted() const { return m_pSortKeys != nullptr; }
  CSortedTDFields* Keys() { return m_pSortKeys.get(); }
};

// The record ids met by FindFirst and FindNext, in order.
inline std::vector<int> WalkIds(CBaseIterator& it, CTestRecord& rec, int skipDeleted = 0) {
  std::vector<int> ids;
  for (long r = it.FindFirst(rec, skipDeleted); r == 0; r = it.FindNext(rec, skipDeleted)) ids.push_back(rec.Id());
  return ids;
}

}  // namespace ledra_test
